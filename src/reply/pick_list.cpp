// The pick list: a vertical menu run in steps over the names of the pick-list
// file, with the list's own keys in a table.
#include "reply/pick_list.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "terminal/console.h"
#include "text/strings.h"
#include "reply/edited_lists.h"
#include "ui/list_screen.h"
#include "reply/taglines.h"

namespace tw {

namespace {

constexpr int kListTop = 13;
constexpr int kListLeft = 17;
constexpr int kListWidth = 25;
constexpr int kListRowLimit = 22;
constexpr int kLabelCol = 20;
constexpr std::string_view kLabel = "[ Alt-T, Alt-F, Alt-D ]";
constexpr std::string_view kOnlyOneLeft = "Only one item left, can't delete it!";
constexpr int kOnlyOneRow = 17;
constexpr int kOnlyOneWidth = 36;

// How a pass over the shown list ended.
enum class ListEnd { Chosen, Back, Reopen };

// Shows the list with the current entry highlighted until the user chooses,
// goes back or asks for a change (made to list before returning Reopen).
// current follows the highlight.
ListEnd RunList(PacketContext& ctx, const PickNames& names, std::vector<std::string>& list,
                int& current) {
  const int attr = ctx.settings.attr.tagPopup;
  ListScreen menu(ctx.con, list, {kListTop, kListLeft, kListWidth, kListRowLimit, {{kLabel, kLabelCol}}, attr},
                  ListColours(ctx, attr));
  const auto add = [&](const std::string& name) {
    return [&, name](int& current) {
      menu.Close(current);
      // The new name takes the highlighted place; an empty list gets it first.
      const std::size_t at = current >= 1 ? static_cast<std::size_t>(current) - 1 : 0;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), name);
      return ListStep::kLeave;
    };
  };
  const auto remove = [&](int& current) {
    if (list.empty()) return ListStep::kStay;  // nothing to delete
    // The last name stays: the list never runs empty by deleting.
    if (list.size() == 1) {
      ShowKeptLastEntry(ctx, kOnlyOneLeft, kOnlyOneWidth, kOnlyOneRow);
      menu.Close(current);
      return ListStep::kLeave;
    }
    menu.Close(current);
    if (current >= 1 && current <= static_cast<int>(list.size())) list.erase(list.begin() + (current - 1));
    return ListStep::kLeave;
  };
  const ListKey keys[] = {{-scan::kAltT, add(names.answeredTo)}, {-scan::kAltF, add(names.addressee)},
                          {-scan::kAltD, remove}};
  const int code = menu.Run(current, keys);
  if (menu.Finished()) return code == kEscape ? ListEnd::Back : ListEnd::Chosen;
  return ListEnd::Reopen;
}

}  // namespace

std::optional<std::string> PickList(PacketContext& ctx, const PickNames& names) {
  // The pick-list file has the tagline file's form: one entry a line.
  std::optional<TaglineList> loaded = LoadTaglines(ctx.files, kPickListFile);
  if (!loaded) return std::nullopt;
  std::vector<std::string> list = std::move(*loaded);
  int& pickIndex = ctx.memory.pickIndex;
  for (;;) {
    // Empty entries at the end are neither shown nor saved.
    list.resize(static_cast<std::size_t>(LastUsed(list)));
    int current = pickIndex;
    const ListEnd end = RunList(ctx, names, list, current);
    pickIndex = current;
    if (end == ListEnd::Back) return names.entered;
    if (end == ListEnd::Chosen) {
      SaveTaglines(ctx.files, list, kPickListFile);
      if (current < 1 || current > static_cast<int>(list.size())) return names.entered;
      return list[static_cast<std::size_t>(current) - 1];
    }
  }
}

}  // namespace tw
