#include "ui/get_color.h"

namespace tw {

void GetColor(const Console& con, int& foreground, int& background) {
  // The console keeps the current colour, so it is read directly rather
  // than by writing a probe cell and reading it back.
  SplitAttribute(con.CurrentAttribute(), foreground, background);
}

}  // namespace tw
