// The printer's sheet fitted on the paper: inside the printable area, proportions kept, never
// enlarged, centred across, and on a landscape page where it comes out larger so.
#include "pdf/page_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xj {
namespace {

/// The box of the sheet's grid of lines x columns on the page, in points.
struct Box {
  double left, top, right, bottom;
};

Box GridOnPage(const PageLayout& layout, const Paper& paper) {
  return {layout.originX + layout.scale * ColumnLeftPoints(0),
          layout.originY + layout.scale * SubLineTopPoints(0),
          layout.originX + layout.scale * ColumnLeftPoints(paper.columns),
          layout.originY + layout.scale * SubLineTopPoints(paper.lines * kSubLinesPerLine)};
}

TEST(PageLayout, TheSheetFitsInsideThePrintableAreaWithItsProportions) {
  struct Case {
    const char* name;
    Paper paper;
    PaperSize size;
    bool landscape;
    double scale;  // 0: less than 1, as the area allows
  };
  const Case kCases[] = {
      {"80 columns on A4", {66, 80}, kA4Paper, false, 0},
      {"80 columns on Letter", {66, 80}, kLetterPaper, false, 0},
      {"fold A on A4", {kFoldPaperLines, FoldPaperColumns('A')}, kA4Paper, false, 0},
      {"fold B on A4, sideways", {kFoldPaperLines, FoldPaperColumns('B')}, kA4Paper, true, 0},
      {"fold D on Letter, sideways",
       {kFoldPaperLines, FoldPaperColumns('D')},
       kLetterPaper,
       true,
       0},
      {"a small sheet keeps its size", {10, 40}, kA4Paper, false, 1},
      {"given sideways, A4 is upright", {66, 80}, {kA4Paper.height, kA4Paper.width}, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PageLayout layout = FitLayout(c.paper, c.size);
    EXPECT_NEAR(std::min(layout.pageWidth, layout.pageHeight),
                std::min(c.size.width, c.size.height), 1e-9);
    EXPECT_NEAR(std::max(layout.pageWidth, layout.pageHeight),
                std::max(c.size.width, c.size.height), 1e-9);
    EXPECT_EQ(layout.pageWidth > layout.pageHeight, c.landscape);
    const Box grid = GridOnPage(layout, c.paper);
    // Inside the printable area, the whole of it.
    EXPECT_GE(grid.left, kPrintableMarginPoints - 1e-9);
    EXPECT_GE(grid.top, kPrintableMarginPoints - 1e-9);
    EXPECT_LE(grid.right, layout.pageWidth - kPrintableMarginPoints + 1e-9);
    EXPECT_LE(grid.bottom, layout.pageHeight - kPrintableMarginPoints + 1e-9);
    // Centred across, from the top of the area.
    EXPECT_NEAR(grid.left - kPrintableMarginPoints,
                layout.pageWidth - kPrintableMarginPoints - grid.right, 1e-9);
    EXPECT_NEAR(grid.top, kPrintableMarginPoints, 1e-9);
    // The columns and lines keep their proportions: one scale for both.
    EXPECT_NEAR((grid.right - grid.left) / (grid.bottom - grid.top),
                (c.paper.columns * kPointsPerColumn) / (c.paper.lines * kPointsPerLine), 1e-9);
    if (c.scale == 1) {
      EXPECT_EQ(layout.scale, 1);
    } else {
      // As large as the area allows: the grid touches its sides or its bottom.
      EXPECT_LT(layout.scale, 1);
      const bool fills_across = std::abs(grid.left - kPrintableMarginPoints) < 1e-9;
      const bool fills_down =
          std::abs(grid.bottom - (layout.pageHeight - kPrintableMarginPoints)) < 1e-9;
      EXPECT_TRUE(fills_across || fills_down);
      // The paper turned the other way would not hold it larger.
      const double across = layout.pageHeight - 2 * kPrintableMarginPoints;
      const double down = layout.pageWidth - 2 * kPrintableMarginPoints;
      const double turned = std::min({1.0, across / (c.paper.columns * kPointsPerColumn),
                                      down / (c.paper.lines * kPointsPerLine)});
      EXPECT_LE(turned, layout.scale);
    }
  }
}

TEST(PageLayout, SheetPagesAreTheSheetItself) {
  const PageLayout layout = SheetLayout({66, 80});
  EXPECT_EQ(layout.pageWidth, 612);
  EXPECT_EQ(layout.pageHeight, 792);
  EXPECT_EQ(layout.scale, 1);
  EXPECT_EQ(layout.originX, 0);
  EXPECT_EQ(layout.originY, 0);
}

}  // namespace
}  // namespace xj
