// Fitting the sheet on the paper.
#include "pdf/page_layout.h"

#include <algorithm>

namespace xj {

namespace {

/// The sheet's grid on an upright or turned page of `width` x `height` points.
PageLayout FitUpright(const Paper& paper, double width, double height) {
  const double grid_width = paper.columns * kPointsPerColumn;
  const double grid_height = paper.lines * kPointsPerLine;
  const double area_width = width - 2 * kPrintableMarginPoints;
  const double area_height = height - 2 * kPrintableMarginPoints;
  PageLayout layout;
  layout.pageWidth = width;
  layout.pageHeight = height;
  layout.scale = std::min({1.0, area_width / grid_width, area_height / grid_height});
  // The grid starts right of the sheet's own side margin.
  layout.originX = kPrintableMarginPoints + (area_width - layout.scale * grid_width) / 2 -
                   layout.scale * ColumnLeftPoints(0);
  layout.originY = kPrintableMarginPoints;
  return layout;
}

}  // namespace

PageLayout SheetLayout(const Paper& paper) {
  PageLayout layout;
  layout.pageWidth = SheetWidthPoints(paper);
  layout.pageHeight = SheetHeightPoints(paper);
  return layout;
}

PageLayout FitLayout(const Paper& paper, const PaperSize& size) {
  const double short_side = std::min(size.width, size.height);
  const double long_side = std::max(size.width, size.height);
  const PageLayout upright = FitUpright(paper, short_side, long_side);
  const PageLayout turned = FitUpright(paper, long_side, short_side);
  return turned.scale > upright.scale ? turned : upright;
}

}  // namespace xj
