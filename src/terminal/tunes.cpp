/*
 * Maps a tune number from 1 to 10 to its list of frequency and tick pairs. The lists are held in
 * function-local static arrays, so the returned span stays valid for the whole run. Tunes 1 to 5
 * are one note each, and tunes 6 to 10 are runs of notes.
 */
#include "terminal/tunes.h"

namespace tw {

std::span<const Tune> TuneTable(int tune) {
  static const Tune t1[] = {{100, 5}};
  static const Tune t2[] = {{200, 5}};
  static const Tune t3[] = {{400, 5}};
  static const Tune t4[] = {{800, 5}};
  static const Tune t5[] = {{1600, 5}};
  static const Tune t6[] = {{659, 1}, {523, 1}, {659, 1}, {523, 1}};
  static const Tune t7[] = {{300, 1}, {350, 1}, {400, 1}, {450, 1}, {500, 1},
                            {550, 1}, {600, 1}, {650, 1}, {700, 1}, {750, 1}};
  static const Tune t8[] = {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1},
                            {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}};
  static const Tune t9[] = {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}};
  static const Tune t10[] = {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}};
  switch (tune) {
    case 1: return t1;
    case 2: return t2;
    case 3: return t3;
    case 4: return t4;
    case 5: return t5;
    case 6: return t6;
    case 7: return t7;
    case 8: return t8;
    case 9: return t9;
    case 10: return t10;
    // Any other number, zero and negatives included, gets an empty span.
    default: return {};
  }
}

}  // namespace tw
