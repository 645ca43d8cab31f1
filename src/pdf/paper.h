// The paper of the emulated line printer: continuous sheets of a set number of lines, each line a
// set number of columns, printed at 10 characters and 6 lines to the inch, and where each cell of
// that grid lies on the sheet. Vertical positions are counted in sub-lines, a third of a line,
// the step the printer makes between the upper, main and lower line of a line with sub- and
// superscripts.
#ifndef XJ_PDF_PAPER_H_
#define XJ_PDF_PAPER_H_

namespace xj {

/// The size of one sheet in printer lines and columns.
struct Paper {
  /// Lines from the top of one sheet to the top of the next.
  int lines = 66;
  /// Character columns across the sheet.
  int columns = 80;
};

/// Fewest and most lines a sheet may have.
constexpr int kMinPaperLines = 1;
constexpr int kMaxPaperLines = 255;
/// Fewest and most columns a sheet may have.
constexpr int kMinPaperColumns = 1;
constexpr int kMaxPaperColumns = 400;

/// Vertical steps in one printer line: the sub-line step moves the paper by one of them.
constexpr int kSubLinesPerLine = 3;

/// Width of one column in points (10 characters to the inch).
constexpr double kPointsPerColumn = 7.2;
/// Height of one line in points (6 lines to the inch).
constexpr double kPointsPerLine = 12.0;
/// Height of one sub-line in points.
constexpr double kPointsPerSubLine = kPointsPerLine / kSubLinesPerLine;
/// Unprinted paper left and right of the columns, in points (a quarter of an inch).
constexpr double kSideMarginPoints = 18.0;
/// Points to the inch.
constexpr double kPointsPerInch = 72.0;

/// Width of a sheet in points: 80 columns give 8.5 inches.
constexpr double SheetWidthPoints(const Paper& paper) {
  return 2 * kSideMarginPoints + paper.columns * kPointsPerColumn;
}
/// Height of a sheet in points: 66 lines give 11 inches.
constexpr double SheetHeightPoints(const Paper& paper) { return paper.lines * kPointsPerLine; }
/// Left edge of a column on the sheet, in points.
constexpr double ColumnLeftPoints(int column) {
  return kSideMarginPoints + column * kPointsPerColumn;
}
/// Top edge of a sub-line on the sheet, in points.
constexpr double SubLineTopPoints(int sub_line) { return sub_line * kPointsPerSubLine; }

/// Lines of a fold-print sheet: 55 printed lines and 6 empty ones fed after them.
constexpr int kFoldPaperLines = 61;

/// The paper width, in columns, for a sheet of fold print of width letter A to D (sheet lines of
/// 70, 130, 90 and 170 columns), or 0 for another letter.
constexpr int FoldPaperColumns(char letter) {
  switch (letter) {
    case 'A':
      return 80;
    case 'B':
      return 132;
    case 'C':
      return 100;
    case 'D':
      return 172;
    default:
      return 0;
  }
}

}  // namespace xj

#endif  // XJ_PDF_PAPER_H_
