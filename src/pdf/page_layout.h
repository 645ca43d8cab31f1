// Where the printer's sheet lies on a page: the page's size, and the scale and offset that take
// the sheet (columns of 7.2 points and lines of 12 points, as paper.h lays them out) onto it.
// On a paper, the sheet's grid of lines x columns is fitted inside the printable area, the paper
// less a quarter of an inch on every side, with its proportions kept: shrunk where it is larger,
// never enlarged, centred across the area and standing at its top; a sheet that comes out larger
// on the paper turned sideways is put on a landscape page.
#ifndef XJ_PDF_PAGE_LAYOUT_H_
#define XJ_PDF_PAGE_LAYOUT_H_

#include "pdf/paper.h"
#include "pdf/paper_size.h"

namespace xj {

/// Paper left unprinted on every side of a page, in points: a quarter of an inch, inside the
/// margins that laser and inkjet printers cannot print on.
constexpr double kPrintableMarginPoints = 18.0;

/// A page and the sheet's place on it: a point (x, y) of the sheet is drawn at
/// (originX + scale * x, originY + scale * y) on the page.
struct PageLayout {
  /// The page's width and height in points.
  double pageWidth = 0;
  double pageHeight = 0;
  /// Page points per sheet point.
  double scale = 1;
  /// Where the sheet's origin, its top left corner, lies on the page, in points.
  double originX = 0;
  double originY = 0;
};

/// The page the size of the sheet itself: 10 columns and 6 lines to the inch, a quarter of an
/// inch of paper left and right of the columns.
PageLayout SheetLayout(const Paper& paper);

/// The sheet fitted on a page of `size` (in either orientation, see above).
PageLayout FitLayout(const Paper& paper, const PaperSize& size);

}  // namespace xj

#endif  // XJ_PDF_PAGE_LAYOUT_H_
