#pragma once
// The full-screen viewer of the packet's text files (bulletins, news, the
// welcome and good-bye screens, the new-files list). An ANSI screen is drawn
// by the program's own ANSI renderer; any other file is shown page by page,
// with the "@X" colour codes of bulletin-board screens applied. The screen,
// the cursor and the current colour are put back afterwards; the status-line
// clock stays off until the caller draws its status line again.
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"
#include "files/dos_files.h"

namespace tw {

// Lines shown per page before the page prompt.
inline constexpr int kViewerPageRows = 24;

// The file's lines: ended by CR LF, a lone CR or a lone LF; a final line end
// adds no empty line, and a Ctrl-Z ends the text.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// True when one of the first three lines holds ESC followed by "[".
bool IsAnsiText(const std::vector<std::string>& lines);

// The colour after an "@X" code with the digits high and low, from the
// attribute current (see text_viewer.cpp for the digits' meaning).
int ApplyColourCode(int attribute, char high, char low);

// Shows the file (a DOS name) and returns when the user has finished. A file
// that cannot be read shows as empty.
void ShowTextFile(Console& con, DosFiles& files, std::string_view name);

}  // namespace tw
