// The tagline list: a vertical menu run in steps over the tagline file's
// entries, with the list's own keys in a table.
#include "reply/tagline_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/console.h"
#include "text/strings.h"
#include "reply/edited_lists.h"
#include "ui/list_screen.h"
#include "ui/text_in.h"

namespace tw {

namespace {

constexpr int kListTop = 14;
constexpr int kListLeft = 10;
constexpr int kListRowLimit = 23;
constexpr int kLabelCol = 16;
constexpr std::string_view kLabel = "[ Alt-A to Add \xFE Alt-D to Delete \xFE Alt-E to Edit ]";
constexpr std::string_view kOnlyOneLeft = "Only one tagline left, can't delete it!";
constexpr int kOnlyOneWidth = 40;
constexpr std::string_view kEditPrompt = "Edit tagline, <Enter> to accept tagline, <Esc> to exit";
constexpr int kEditWindow = 2;

// How a pass over the shown list ended.
enum class ListEnd { Chosen, Back, Reread, Changed };

// Edits text in the tagline edit window; false when the user left with Esc.
bool EditTagline(PacketContext& ctx, std::string& text) {
  const int attr = ctx.settings.attr.tagPopup;
  ctx.windows.Window(ctx.con, kEditWindow, WindowManager::kOpen, 8, 7, 11, 74, attr);
  ctx.con.PrintAt(kEditPrompt, 9, 14, attr);
  ctx.con.Locate(10, 10, true);
  int fieldExit = kFieldNext;
  TextIn(ctx.con, text, kTaglineFieldWidth, false, false, fieldExit, attr);
  ctx.windows.Window(ctx.con, kEditWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
  return fieldExit != kFieldCancel;
}

// Shows the list with the current entry highlighted until the user chooses,
// goes back or changes the list. current follows the highlight.
ListEnd RunList(PacketContext& ctx, TaglineList& list, int& current) {
  const int attr = ctx.settings.attr.tagPopup;
  // The label is black on the list's background.
  ListScreen menu(ctx.con, list, {kListTop, kListLeft, kTaglineWidth, kListRowLimit, {{kLabel, kLabelCol}}, attr & 0x70},
                  ListColours(ctx, attr));
  ListEnd end = ListEnd::Changed;
  const auto remove = [&](int& current) {
    if (list.empty()) return ListStep::kStay;  // nothing to delete
    // The last tagline stays: the list never runs empty by deleting.
    if (list.size() == 1) {
      ShowKeptLastEntry(ctx, kOnlyOneLeft, kOnlyOneWidth, kListTop);
      menu.Close(current);
      return ListStep::kLeave;
    }
    menu.Close(current);
    if (current >= 1 && current <= static_cast<int>(list.size())) list.erase(list.begin() + (current - 1));
    return ListStep::kLeave;
  };
  const auto edit = [&](bool adding) {
    return [&, adding](int& current) {
      if (!adding && list.empty()) return ListStep::kStay;  // nothing to edit
      std::string text = adding ? std::string() : list[static_cast<std::size_t>(current) - 1];
      const bool accepted = EditTagline(ctx, text);
      menu.Close(current);
      if (!accepted) {
        end = ListEnd::Reread;
        return ListStep::kLeave;
      }
      const std::size_t at = current >= 1 ? static_cast<std::size_t>(current) - 1 : 0;
      if (adding)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), text);
      else
        list[at] = text;
      return ListStep::kLeave;
    };
  };
  const ListKey keys[] = {{-scan::kAltD, remove}, {-scan::kAltE, edit(false)}, {-scan::kAltA, edit(true)}};
  const int code = menu.Run(current, keys);
  if (menu.Finished()) return code == kEscape ? ListEnd::Back : ListEnd::Chosen;
  return end;
}

}  // namespace

std::optional<std::string> ChooseTagline(PacketContext& ctx, const TaglineDraw& draw) {
  const TagType type = ParseTagType(ctx.settings.tagType);
  int& taglineIndex = ctx.memory.taglineIndex;
  for (;;) {
    if (type == TagType::None) return std::string();
    std::optional<TaglineList> loaded = LoadTaglines(ctx.files);
    if (!loaded) return std::string();
    TaglineList list = std::move(*loaded);
    ListEnd end = ListEnd::Changed;
    while (end == ListEnd::Changed) {
      // Empty entries at the end are neither shown nor saved.
      list.resize(static_cast<std::size_t>(LastUsed(list)));
      const int count = static_cast<int>(list.size());
      taglineIndex = PreselectTagline(type, taglineIndex, count, draw);
      int current = taglineIndex;
      end = RunList(ctx, list, current);
      taglineIndex = current;
    }
    if (end == ListEnd::Back) return std::nullopt;
    if (end == ListEnd::Chosen) {
      SaveTaglines(ctx.files, list);
      if (taglineIndex < 1 || taglineIndex > static_cast<int>(list.size())) return std::string();
      return TaglineText(list[static_cast<std::size_t>(taglineIndex) - 1]);
    }
  }
}

std::string PreselectedTagline(PacketContext& ctx, const TaglineDraw& draw) {
  const TagType type = ParseTagType(ctx.settings.tagType);
  if (type == TagType::None) return std::string();
  std::optional<TaglineList> loaded = LoadTaglines(ctx.files);
  if (!loaded) return std::string();
  TaglineList& list = *loaded;
  list.resize(static_cast<std::size_t>(LastUsed(list)));
  const int count = static_cast<int>(list.size());
  int& taglineIndex = ctx.memory.taglineIndex;
  taglineIndex = PreselectTagline(type, taglineIndex, count, draw);
  const int shown = HighlightedTagline(taglineIndex, count);
  if (shown < 1) return std::string();
  taglineIndex = shown;
  return TaglineText(list[static_cast<std::size_t>(shown) - 1]);
}

}  // namespace tw
