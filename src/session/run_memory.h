#pragma once
// What the screens of open packets remember for the whole run of the
// program, from one conference and one packet to the next. The program state
// owns the one copy; every screen reaches it by reference.
#include <string>

namespace tw {

struct RunMemory {
  // The reader's Marked position; 0 when none is marked.
  int markedPosition = 0;
  // The Locate command's search text, offered again at the next Locate.
  std::string searchText;
  // taglineIndex: the tagline entry the list highlights, kept from one reply
  // to the next and never saved; 0 until a tagline is first preselected.
  int taglineIndex = 0;
  // pickIndex: the pick-list entry highlighted last, kept for the whole run.
  int pickIndex = 0;
  // pvtAnswer: the header form's private answer, "Y" or "N"; a message whose
  // status says neither keeps the answer of the form before.
  std::string pvtAnswer = "N";
};

}  // namespace tw
