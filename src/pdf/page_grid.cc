// The struck cells of one sheet.
#include "pdf/page_grid.h"

#include <algorithm>

namespace xj {

namespace {

constexpr PrintCode kUnderscore = '_';
constexpr PrintCode kHyphen = '-';
constexpr uint8_t kMostStrikes = 255;

}  // namespace

PageGrid::PageGrid(const Paper& paper)
    : paper_(paper),
      cells_(static_cast<size_t>(paper.lines) * kSubLinesPerLine * paper.columns),
      used_(static_cast<size_t>(paper.lines) * kSubLinesPerLine) {}

void PageGrid::Record(int sub_line, int column, PrintCode code, bool tall) {
  // Returning before the flags are set keeps a sheet blank when all its strikes fell outside it.
  if (sub_line < 0 || sub_line >= subLines() || column < 0 || column >= paper_.columns) return;
  Cell& cell = cells_[Index(sub_line, column)];
  used_[sub_line] = true;
  any_used_ = true;
  if (code == kUnderscore) {
    cell.rules |= tall ? rule::kTallUnderline : rule::kUnderline;
    return;
  }
  if (code == kHyphen) {
    cell.rules |= tall ? rule::kTallStrikeThrough : rule::kStrikeThrough;
    return;
  }
  // Entries fill from the front, so reaching a zero count means this strike is new. The same code
  // at the other height takes an entry of its own.
  for (Strike& strike : cell.strikes) {
    if (strike.count == 0) {
      strike = {code, 1, tall};
      return;
    }
    if (strike.code == code && strike.tall == tall) {
      // One more step would wrap the 8-bit count from 255 to 0, which marks an entry as unused.
      if (strike.count < kMostStrikes) ++strike.count;
      return;
    }
  }
}

void PageGrid::Clear() {
  if (!any_used_) return;
  for (int sub_line = 0; sub_line < subLines(); ++sub_line) {
    // Only struck sub-lines are reset, so the cost follows what was printed; this relies on Record
    // flagging each sub-line it changes.
    if (!used_[sub_line]) continue;
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(Index(sub_line, 0)), paper_.columns,
                Cell{});
    used_[sub_line] = false;
  }
  any_used_ = false;
}

}  // namespace xj
