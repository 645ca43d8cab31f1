// What the emulated printer has struck on one sheet: for every sub-line and column, each
// character struck there with the number of times it was struck, and the underscores and hyphens
// as rules. Kept for one sheet at a time and cleared for the next.
#ifndef XJ_PDF_PAGE_GRID_H_
#define XJ_PDF_PAGE_GRID_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/paper.h"

namespace xj {

/// A character code as the printer decoded it: a single byte (below 0x100), or a double-byte
/// character as lead byte << 8 | trail byte, which takes two columns.
using PrintCode = uint16_t;

/// Whether a code is a double-byte character, two columns wide.
constexpr bool IsDoubleByteCode(PrintCode code) { return code > 0xFF; }

/// One character struck at a cell.
struct Strike {
  /// The character; 0 marks an unused entry.
  PrintCode code = 0;
  /// How often it was struck there (1 plain, 2 with one re-strike, 3 with two); stops at 255.
  uint8_t count = 0;
  /// Struck in a two-line mode: drawn double height, downwards from the top of its line.
  bool tall = false;
};

/// The rules a cell holds, one bit each.
namespace rule {
constexpr uint8_t kUnderline = 0x01;          ///< An underscore struck at normal height.
constexpr uint8_t kStrikeThrough = 0x02;      ///< A hyphen struck at normal height.
constexpr uint8_t kTallUnderline = 0x04;      ///< An underscore struck in a two-line mode.
constexpr uint8_t kTallStrikeThrough = 0x08;  ///< A hyphen struck in a two-line mode.
}  // namespace rule

/// Distinct characters one cell keeps; a further different character struck there is not kept.
constexpr int kStrikesPerCell = 4;

/// Everything struck at one cell.
struct Cell {
  /// The distinct characters in the order they were first struck.
  std::array<Strike, kStrikesPerCell> strikes{};
  /// The rules, `rule` bits.
  uint8_t rules = 0;
};

/// The cells of one sheet, sub-line by sub-line.
class PageGrid {
 public:
  /// Makes an empty grid for sheets of `paper`.
  explicit PageGrid(const Paper& paper);

  /// Records a character struck at a cell; an underscore or hyphen becomes a rule there. Cells
  /// outside the sheet are not kept.
  void Record(int sub_line, int column, PrintCode code, bool tall);
  /// Forgets everything struck.
  void Clear();

  /// The cell at a sub-line and column inside the sheet.
  const Cell& At(int sub_line, int column) const { return cells_[Index(sub_line, column)]; }
  /// Whether anything was struck on a sub-line.
  bool SubLineUsed(int sub_line) const { return used_[sub_line]; }
  /// Whether nothing was struck on the sheet.
  bool empty() const { return !any_used_; }
  /// The sheet the grid is made for.
  const Paper& paper() const { return paper_; }
  /// Sub-lines on the sheet.
  int subLines() const { return paper_.lines * kSubLinesPerLine; }

 private:
  std::size_t Index(int sub_line, int column) const {
    return static_cast<std::size_t>(sub_line) * paper_.columns + column;
  }

  Paper paper_;
  std::vector<Cell> cells_;
  std::vector<bool> used_;
  bool any_used_ = false;
};

}  // namespace xj

#endif  // XJ_PDF_PAGE_GRID_H_
