// Fold print (menu key F4): the copy is poured into a left and then a right page of 55 lines as
// wide as the fold width, and every full sheet is printed as 55 lines holding the left line, ten
// spaces and the right line, then six empty lines. Print-control codes are removed: the printer
// gets plain characters only.
#ifndef XJ_PRINT_FOLD_PRINT_H_
#define XJ_PRINT_FOLD_PRINT_H_

#include <array>
#include <cstdint>

#include "print/print_pipeline.h"

namespace xj {

/// Fold print.
class FoldPrint {
 public:
  /// Lines of each page of a sheet.
  static constexpr int kPageLines = 55;
  /// The widest fold width.
  static constexpr int kMaxFoldWidth = 80;
  /// Spaces between the two pages of a sheet line.
  static constexpr int kGutter = 10;
  /// Empty lines after a printed sheet.
  static constexpr int kSheetGap = 6;

  /// Prints with `pipeline`, which must outlive this.
  explicit FoldPrint(PrintPipeline& pipeline) : pipeline_(pipeline) {}

  /// Prints the copy that the shared reader has been started on, `foldWidth` characters to a
  /// line of each page; true when it was printed to its end, false when the user stopped or the
  /// copy could not be read.
  bool Run(uint16_t foldWidth);

 private:
  enum class Page { kLeft, kRight };

  /// Takes one byte of the text; false when fold print ends with it.
  bool TakeTextByte(uint8_t b);
  /// Places one byte and prints the sheet when it is full.
  void FoldPut(uint8_t b);
  void PlaceChar(uint8_t b);
  /// Fills the current line with spaces from the cell after `foldColumn_` to its end.
  void FillLine();
  void NextLine();
  void PrintSheet();
  /// The first cell of line `line` of a page.
  uint8_t* LineOf(Page page, int line);

  PrintPipeline& pipeline_;
  int width_ = 30;  ///< The fold width of this copy.

  std::array<uint8_t, kPageLines * kMaxFoldWidth> leftPage_{};
  std::array<uint8_t, kPageLines * kMaxFoldWidth> rightPage_{};
  Page currentPage_ = Page::kLeft;
  int foldLine_ = 0;
  int foldColumn_ = 0;
  bool lastColumnNext_ = false;
  bool secondBytePending_ = false;
  int sourceColumn_ = 0;
  bool flushRequest_ = false;
  bool sheetReady_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_FOLD_PRINT_H_
