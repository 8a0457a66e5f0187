#include "terminal/screen.h"

namespace tw {


int MakeAttribute(int foreground, int background) {
  int a = (foreground & 15) + 16 * (background & 7);
  if (foreground & 16) a += 128;
  return a;
}


void SplitAttribute(int attribute, int& foreground, int& background) {
  foreground = attribute & 15;
  if (attribute & 128) foreground += 16;
  background = (attribute & 112) / 16;
}

}  // namespace tw
