#include <cstdio>
#include <cstring>

#ifndef TW_VERSION
#define TW_VERSION "1.0"
#endif

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Tarnwick %s\n", TW_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Tarnwick %s - offline mail reader for QWK packets\n\n"
          "Usage: tarnwick [SETTINGS-FILE] [/B]\n"
          "  SETTINGS-FILE  settings to read instead of tarnwick.cfg\n"
          "  /B             second pop-up colour set\n"
          "  --help         this text\n"
          "  --version      the program's version\n",
          TW_VERSION);
      return 0;
    }
  }
  std::fprintf(stderr, "tarnwick: the interactive reader is not built yet; try --help\n");
  return 1;
}
