// What the pages show for streams made as the program makes them: through the print module's line
// block and the real printer driver, or by a whole run of the built program printing into the
// built xinjian-pdf, drawn into PNG pages whose pixels are checked.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/cjk_font.h"
#include "pdf/line_printer.h"
#include "pdf/page_files.h"
#include "pdf/page_layout.h"
#include "pdf/page_renderer.h"
#include "pdf/paper.h"
#include "pdf/testing/test_streams.h"
#include "platform/gb2312.h"

namespace xj {
namespace {

using namespace std::string_literals;

#define HEADING "\xFF\x01"
#define RESTRIKE "\xFF\x02"
#define UNDER "\xFF\x03"
#define STRIKE "\xFF\x04"
#define SUB "\xFF\x05"
#define SUPER "\xFF\x06"
#define MODE_C "\xFF\x0B"
#define MODE_A "\xFF\x08"
#define ZHONG "\xD6\xD0"

// At 180 dots to the inch a column is 18 pixels, a line 30 and a sub-line 10.
constexpr int kDpi = 180;
constexpr int kColumnPixels = 18;
constexpr int kLinePixels = 30;
constexpr int kSubLinePixels = 10;
constexpr int kMarginPixels = 45;

int ColumnX(int column) { return kMarginPixels + column * kColumnPixels; }
int LineY(int line) { return line * kLinePixels; }

/// A PNG page and its dark pixels.
class Image {
 public:
  explicit Image(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy) {}

  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  /// Whether the pixel is more black than white.
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               y * cairo_image_surface_get_stride(surface_.get());
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    const int grey = ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
    return grey < 128;
  }
  /// Dark pixels in the box [x0, x1) x [y0, y1).
  int Ink(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += Dark(x, y);
    }
    return count;
  }
  /// The first row of the box holding a dark pixel, or -1.
  int TopInk(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y) {
      if (Ink(x0, y, x1, y + 1) > 0) return y;
    }
    return -1;
  }
  /// The last row of the box holding a dark pixel, or -1.
  int BottomInk(int x0, int y0, int x1, int y1) const {
    for (int y = y1 - 1; y >= y0; --y) {
      if (Ink(x0, y, x1, y + 1) > 0) return y;
    }
    return -1;
  }
  /// The first column of the box holding a dark pixel, or -1.
  int LeftInk(int x0, int y0, int x1, int y1) const {
    for (int x = x0; x < x1; ++x) {
      if (Ink(x, y0, x + 1, y1) > 0) return x;
    }
    return -1;
  }
  /// The last column of the box holding a dark pixel, or -1.
  int RightInk(int x0, int y0, int x1, int y1) const {
    for (int x = x1 - 1; x >= x0; --x) {
      if (Ink(x, y0, x + 1, y1) > 0) return x;
    }
    return -1;
  }
  /// Dark pixels in the cells of `columns` columns from `column` on one sub-line-aligned line.
  int CellInk(int line, int column, int columns = 1) const {
    return Ink(ColumnX(column), LineY(line), ColumnX(column + columns), LineY(line + 1));
  }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

/// The pages of one stream.
struct Printout {
  StreamStatus status;
  int64_t offPaper = 0;
  std::vector<Image> pages;
};

class PrintedPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gb_.ok());
    std::string error;
    family_ = FindCjkFontFamily("", &error);
    ASSERT_FALSE(family_.empty()) << error;
    char pattern[] = "/tmp/xj-pdf-pages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  /// Prints on sheets of `paper`, on pages the size of the sheet unless `layout` says otherwise.
  Printout Print(const std::string& stream, const Paper& paper = {},
                 const PageLayout* layout = nullptr) {
    PageRenderer renderer(gb_, family_, emboldening_);
    PageFileOptions options;
    options.pngPrefix = dir_ + "/page";
    options.pngDpi = kDpi;
    PageFiles files(renderer, layout != nullptr ? *layout : SheetLayout(paper), options);
    LinePrinter printer(paper, files);
    printer.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    printer.Finish();
    files.Close();
    Printout out{printer.status(), printer.strikesOffPaper(), {}};
    for (int64_t n = 1; n <= files.pages(); ++n)
      out.pages.emplace_back(PngPageName(options.pngPrefix, n));
    return out;
  }

  /// Runs the built program on the master file `master` with the keys of `keys`, printing into
  /// the built xinjian-pdf, which draws every page as a PNG; returns the pages.
  std::vector<Image> RunProgram(const std::string& master, const std::string& keys) {
    std::ofstream(dir_ + "/LETTER.TXT", std::ios::binary) << master << '\x1A';
    std::ofstream(dir_ + "/KEYS", std::ios::binary) << keys;
    const std::string command = "cd '" + dir_ +
                                "' && '" XJ_PROGRAM "' --keys KEYS --printer '|\"" XJ_PDF_TOOL
                                "\" --quiet --paper sheet --png page - out.pdf' 2>err.txt";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3) << "the keys run out at the next dialog";
    std::ifstream err(dir_ + "/err.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");
    std::vector<Image> pages;
    for (int n = 1; std::filesystem::exists(PngPageName(dir_ + "/page", n)); ++n)
      pages.emplace_back(PngPageName(dir_ + "/page", n));
    return pages;
  }

  Gb2312 gb_;
  std::string family_;
  std::string dir_;
  Emboldening emboldening_ = Emboldening::kBoldFace;
};

TEST_F(PrintedPagesTest, AttributesPrintWhereTheyBelong) {
  PrintStream stream;
  stream.AddGeneralPrintCopy("II" UNDER "IIII" UNDER
                             "II\r\n"
                             "II" STRIKE "IIII" STRIKE "II-I\r\n" ZHONG " " RESTRIKE ZHONG RESTRIKE
                             " " HEADING ZHONG HEADING
                             "\r\n"
                             "8" SUPER "8" SUPER SUB "8" SUB "\r\n");
  Printout out = Print(stream.bytes());
  ASSERT_EQ(out.status.outcome, StreamOutcome::kOk) << out.status.message;
  ASSERT_EQ(out.pages.size(), 1u);
  const Image& page = out.pages[0];
  ASSERT_TRUE(page.ok());

  // The underline runs unbroken under columns 2 to 5 of line 0, and nowhere else on its row.
  const int underline_row = LineY(0) + 27;
  EXPECT_EQ(page.Ink(ColumnX(2), underline_row, ColumnX(6), underline_row + 1), 4 * kColumnPixels);
  EXPECT_EQ(page.Ink(0, underline_row, ColumnX(2), underline_row + 1), 0);
  EXPECT_EQ(page.Ink(ColumnX(6), underline_row, page.width(), underline_row + 1), 0);

  // The strike-through runs unbroken through columns 2 to 5 of line 1; the plain I's have only
  // their stems on that row.
  const int strike_row = LineY(1) + 16;
  EXPECT_EQ(page.Ink(ColumnX(2), strike_row, ColumnX(6), strike_row + 1), 4 * kColumnPixels);
  EXPECT_LT(page.Ink(ColumnX(0), strike_row, ColumnX(2), strike_row + 1), kColumnPixels);
  EXPECT_LT(page.Ink(ColumnX(6), strike_row, ColumnX(8), strike_row + 1), kColumnPixels);
  // A hyphen of the text, alone between two characters, keeps the font's shorter shape.
  EXPECT_GT(page.CellInk(1, 8), 0);
  EXPECT_LT(page.Ink(ColumnX(8), strike_row, ColumnX(9), strike_row + 1), kColumnPixels);
  EXPECT_LT(page.Ink(ColumnX(8), 0, ColumnX(9), page.height()),
            page.Ink(ColumnX(2), LineY(1), ColumnX(3), LineY(2)) - 2);

  // One re-strike pass makes the character bolder, two make it bolder still.
  const int plain = page.CellInk(2, 0, 2);
  const int restruck = page.CellInk(2, 3, 2);
  const int heading = page.CellInk(2, 6, 2);
  EXPECT_GT(plain, 0);
  EXPECT_GT(restruck, plain * 11 / 10);
  EXPECT_GT(heading, restruck * 11 / 10);

  // The superscript 8 stands a sub-line above the main line's 8, the subscript a sub-line below.
  auto top_of = [&](int column) {
    return page.TopInk(ColumnX(column), LineY(3), ColumnX(column + 1), LineY(5));
  };
  const int main_top = top_of(0);
  ASSERT_GT(main_top, 0);
  EXPECT_NEAR(top_of(1), main_top - kSubLinePixels, 1);
  EXPECT_NEAR(top_of(2), main_top + kSubLinePixels, 1);
}

TEST_F(PrintedPagesTest, EachReStrikeIsBolderInEitherWayOfDrawingBold) {
  // Plain, re-struck and heading re-struck 中 on line 0, and at double height on line 3: the
  // two-line mode is selected on a line of its own (lines 1 and 2), since the driver's passes
  // over a line count the bytes of a printer command as columns.
  PrintStream stream;
  stream.AddGeneralPrintCopy(ZHONG " " RESTRIKE ZHONG RESTRIKE " " HEADING ZHONG HEADING
                                   "\r\n" MODE_C "\r\n" ZHONG " " RESTRIKE ZHONG RESTRIKE
                                   " " HEADING ZHONG HEADING "\r\n" MODE_A "\r\n");
  for (const Emboldening emboldening : {Emboldening::kBoldFace, Emboldening::kOverstrike}) {
    SCOPED_TRACE(emboldening == Emboldening::kBoldFace ? "bold face" : "overstrike");
    emboldening_ = emboldening;
    Printout out = Print(stream.bytes());
    ASSERT_EQ(out.pages.size(), 1u);
    const Image& page = out.pages[0];
    for (const int line : {0, 3}) {
      SCOPED_TRACE(line == 0 ? "normal height" : "double height");
      const int lines = line == 0 ? 1 : 2;
      auto ink = [&](int column) {
        return page.Ink(ColumnX(column), LineY(line), ColumnX(column + 2), LineY(line + lines));
      };
      const int plain = ink(0);
      const int restruck = ink(3);
      const int heading = ink(6);
      EXPECT_GT(plain, 0);
      EXPECT_GT(restruck, plain * 11 / 10) << plain << " " << restruck;
      EXPECT_GT(heading, restruck * 11 / 10) << restruck << " " << heading;
    }
  }
  // The fonts of Noto Sans CJK have a bold face, which is then the one drawn.
  if (family_.starts_with("Noto Sans")) {
    EXPECT_EQ(PageRenderer(gb_, family_).emboldening(), Emboldening::kBoldFace);
  }
  EXPECT_EQ(PageRenderer(gb_, family_, Emboldening::kOverstrike).emboldening(),
            Emboldening::kOverstrike);
}

TEST_F(PrintedPagesTest, DoubleByteCharactersTakeTwoColumnsAndSymbolCodesPrintTheirSymbols) {
  const uint16_t comma = 0xA3AC;  // the full-width comma of GB2312 row 3
  const uint16_t symbol = Gb2312ToSymbolCode(comma);
  ASSERT_NE(symbol, 0);
  PrintStream stream;
  stream.AddGeneralPrintCopy(ZHONG "x\r\n"s + static_cast<char>(comma >> 8) +
                             static_cast<char>(comma & 0xFF) + static_cast<char>(symbol >> 8) +
                             static_cast<char>(symbol & 0xFF) + "\r\n");
  Printout out = Print(stream.bytes());
  ASSERT_EQ(out.pages.size(), 1u);
  const Image& page = out.pages[0];
  // 中 is centred across columns 0 and 1; the x follows in column 2.
  const int ink_left = page.LeftInk(ColumnX(0), LineY(0), ColumnX(2), LineY(1));
  const int ink_right = page.RightInk(ColumnX(0), LineY(0), ColumnX(2), LineY(1));
  EXPECT_LT(ink_left, ColumnX(1));
  EXPECT_GE(ink_right, ColumnX(1));
  EXPECT_NEAR(ink_left - ColumnX(0), ColumnX(2) - 1 - ink_right, 1);
  EXPECT_GT(page.CellInk(0, 2), 0);
  // The symbol code prints the very glyph of its GB2312 pair.
  EXPECT_GT(page.CellInk(1, 0, 2), 0);
  for (int y = LineY(1); y < LineY(2); ++y) {
    for (int x = 0; x < 2 * kColumnPixels; ++x) {
      ASSERT_EQ(page.Dark(ColumnX(0) + x, y), page.Dark(ColumnX(2) + x, y)) << x << "," << y;
    }
  }
}

TEST_F(PrintedPagesTest, TwoLineModesPrintDoubleHeightAndTakeTwoLines) {
  PrintStream stream;
  stream.AddGeneralPrintCopy(MODE_C "A\r\n" MODE_A "A\r\nA\r\nA\r\n");
  Printout out = Print(stream.bytes());
  ASSERT_EQ(out.pages.size(), 1u);
  const Image& page = out.pages[0];
  auto height_of = [&](int line, int lines) {
    const int top = page.TopInk(ColumnX(0), LineY(line), ColumnX(1), LineY(line + lines));
    return page.BottomInk(ColumnX(0), LineY(line), ColumnX(1), LineY(line + lines)) - top + 1;
  };
  // The tall A covers two lines, and the line after it starts two lines down. That line selects
  // a one-line mode: its A is of normal height, but the line still takes two lines, as page
  // print counts it; the lines after it take one.
  const int tall = height_of(0, 2);
  const int normal = height_of(2, 1);
  EXPECT_NEAR(tall, 2 * normal, 2);
  EXPECT_GT(page.CellInk(1, 0), 0);
  EXPECT_EQ(page.CellInk(3, 0), 0);
  EXPECT_EQ(page.CellInk(4, 0), page.CellInk(2, 0));
  EXPECT_EQ(page.CellInk(5, 0), page.CellInk(2, 0));
  EXPECT_EQ(page.CellInk(6, 0), 0);
}

TEST_F(PrintedPagesTest, PagesBreakByLineCountAndByFormFeed) {
  // General print: a copy of 70 lines fills a page and 4 lines of the next, and the paper is fed
  // to the next 66-line page, where the second copy starts.
  std::string long_copy;
  for (int i = 0; i < 70; ++i) long_copy += "I\r\n";
  PrintStream by_count;
  by_count.AddGeneralPrintCopy(long_copy);
  by_count.AddGeneralPrintCopy("II\r\n");
  Printout counted = Print(by_count.bytes());
  ASSERT_EQ(counted.pages.size(), 3u);
  EXPECT_GT(counted.pages[0].CellInk(65, 0), 0);
  EXPECT_GT(counted.pages[1].CellInk(3, 0), 0);
  EXPECT_EQ(counted.pages[1].CellInk(4, 0), 0);
  EXPECT_EQ(counted.pages[1].CellInk(0, 1), 0);
  EXPECT_GT(counted.pages[2].CellInk(0, 1), 0);

  // A form feed in a block goes to the printer at once and starts the next sheet.
  PrintStream by_feed;
  by_feed.PrintBlock("I\r");
  by_feed.PrintBlock("\n\fII\r");
  Printout fed = Print(by_feed.bytes());
  ASSERT_EQ(fed.pages.size(), 2u);
  EXPECT_GT(fed.pages[0].CellInk(0, 0), 0);
  EXPECT_EQ(fed.pages[0].CellInk(1, 0), 0);
  EXPECT_GT(fed.pages[1].CellInk(0, 1), 0);
}

TEST_F(PrintedPagesTest, AFoldSheetOfTheWidestWidthFitsItsPaper) {
  constexpr int kWidth = 80;
  std::vector<std::string> left(kFoldSheetLines, std::string(kWidth, 'L'));
  std::vector<std::string> right(kFoldSheetLines, std::string(kWidth - 2, 'R') + ZHONG);
  PrintStream stream;
  stream.AddFoldSheet(left, right, kWidth);

  Printout wide = Print(stream.bytes(), {66, FoldPaperColumns('D')});
  ASSERT_EQ(wide.status.outcome, StreamOutcome::kOk);
  EXPECT_EQ(wide.offPaper, 0);
  ASSERT_EQ(wide.pages.size(), 1u);
  const Image& page = wide.pages[0];
  const int last = 2 * kWidth + kFoldGap - 2;  // 中 in the sheet line's last two columns
  EXPECT_GT(page.CellInk(0, last, 2), 0);
  EXPECT_GT(page.CellInk(kFoldSheetLines - 1, last, 2), 0);
  EXPECT_EQ(page.CellInk(kFoldSheetLines, 0, last + 2), 0);
  EXPECT_GT(page.width(), ColumnX(last + 2));

  // On 80-column paper the right page falls off the sheet, and the printer says so.
  Printout narrow = Print(stream.bytes());
  // On each line 78 R's and the 中 of the right page.
  EXPECT_EQ(narrow.offPaper, kFoldSheetLines * (kWidth - 2 + 1));
}

TEST_F(PrintedPagesTest, AnA4PageKeepsEveryColumnOfAnEightyColumnSheetInsideThePrintableArea) {
  // Every cell of the first and the last line struck, a wide letter each.
  constexpr Paper kSheet{66, 80};
  const std::string full_line = std::string(kSheet.columns, 'W') + "\r\n";
  const std::string stream = full_line + std::string(kSheet.lines - 2, '\n') + full_line;
  const PageLayout layout = FitLayout(kSheet, kA4Paper);
  Printout out = Print(stream, kSheet, &layout);
  ASSERT_EQ(out.status.outcome, StreamOutcome::kOk);
  ASSERT_EQ(out.pages.size(), 1u);
  const Image& page = out.pages[0];
  ASSERT_TRUE(page.ok());
  const double pixels = kDpi / kPointsPerInch;
  EXPECT_NEAR(page.width(), kA4Paper.width * pixels, 1);
  EXPECT_NEAR(page.height(), kA4Paper.height * pixels, 1);
  // No ink in the quarter inch along any edge.
  const int margin = static_cast<int>(kPrintableMarginPoints * pixels);
  EXPECT_GT(page.Ink(0, 0, page.width(), page.height()), 0);
  EXPECT_EQ(page.Ink(0, 0, margin, page.height()), 0);
  EXPECT_EQ(page.Ink(page.width() - margin, 0, page.width(), page.height()), 0);
  EXPECT_EQ(page.Ink(0, 0, page.width(), margin), 0);
  EXPECT_EQ(page.Ink(0, page.height() - margin, page.width(), page.height()), 0);
  // Each column's W is there, in its own cell of the fitted grid, on both lines.
  auto x_of = [&](int column) {
    return static_cast<int>((layout.originX + layout.scale * ColumnLeftPoints(column)) * pixels);
  };
  auto y_of = [&](int line) {
    return static_cast<int>((layout.originY + layout.scale * line * kPointsPerLine) * pixels);
  };
  for (const int line : {0, kSheet.lines - 1}) {
    for (int column = 0; column < kSheet.columns; ++column) {
      EXPECT_GT(page.Ink(x_of(column), y_of(line), x_of(column + 1), y_of(line + 1)), 0)
          << "line " << line << ", column " << column;
    }
  }
}

TEST_F(PrintedPagesTest, PagePrintPutsThePageNumberOnLine56Column33) {
  // The third copy starts with a line in a two-line mode: the printer feeds it two lines, as
  // page print counts it, so that copy's page comes out alike.
  PrintStream stream;
  for (int copy = 0; copy < 2; ++copy) stream.AddPagePrintCopy({"Dear I,", "", ZHONG "I"});
  stream.AddPagePrintCopy({MODE_C "D" MODE_A, ZHONG "I"});
  Printout out = Print(stream.bytes());
  ASSERT_EQ(out.status.outcome, StreamOutcome::kOk);
  ASSERT_EQ(out.pages.size(), 3u);
  const int number_line = kDefaultPageNumberLine - 1;
  for (const Image& page : out.pages) {
    // The copy starts at the top of its own sheet.
    EXPECT_GT(page.CellInk(0, 0), 0);
    EXPECT_GT(page.CellInk(2, 0, 2), 0);
    // The number 1 stands alone on line 56, in column 33 counted from 0.
    EXPECT_GT(page.CellInk(number_line, kDefaultPageNumberColumn), 0);
    EXPECT_EQ(page.CellInk(number_line, 0, kDefaultPageNumberColumn), 0);
    EXPECT_EQ(page.Ink(ColumnX(kDefaultPageNumberColumn + 1), LineY(number_line), page.width(),
                       LineY(number_line + 1)),
              0);
    EXPECT_EQ(page.Ink(0, LineY(3), page.width(), LineY(number_line)), 0);
    EXPECT_EQ(page.Ink(0, LineY(number_line + 1), page.width(), page.height()), 0);
  }
}

TEST_F(PrintedPagesTest, AProgramRunPrintsEveryPageOfEachCopyWithItsFooterAndNumber) {
  // Line k of the master has its I in column k mod 53, and page print with the default
  // parameters puts 53 body lines on a page: every page starts the diagonal again on its top
  // line, and a copy takes two full pages and 10 lines of a third.
  constexpr int kBodyLines = 53;
  constexpr int kMasterLines = 2 * kBodyLines + 10;
  constexpr int kPagesPerCopy = 3;
  constexpr int kFooterColumn = 5;
  constexpr std::string_view kFooter = "XINJIAN";
  std::string master;
  for (int k = 0; k < kMasterLines; ++k) master += std::string(k % kBodyLines, ' ') + "I\r\n";
  // No data file, two copies, copy way B, no parameter file; in the menu F5 leaves the grid for
  // the header row and the header row for the footer row, F3 chooses page print, and each copy
  // prints from its first page to its last.
  const std::vector<Image> pages =
      RunProgram(master, "LETTER.TXT<Enter>n2<Enter>b<Enter><F5><F5>" + std::string(kFooter) +
                             "<F3><Enter><Enter><Enter><Enter>");
  ASSERT_EQ(pages.size(), 2u * kPagesPerCopy);
  const int number_line = kDefaultPageNumberLine - 1;
  const int footer_end = kFooterColumn + static_cast<int>(kFooter.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const Image& page = pages[i];
    ASSERT_TRUE(page.ok());
    const int body = i % kPagesPerCopy < 2 ? kBodyLines : kMasterLines - 2 * kBodyLines;
    for (int line = 0; line < body; ++line) {
      EXPECT_GT(page.CellInk(line, line), 0) << "line " << line + 1;
      EXPECT_EQ(page.Ink(0, LineY(line), page.width(), LineY(line + 1)), page.CellInk(line, line))
          << "line " << line + 1;
    }
    EXPECT_EQ(page.Ink(0, LineY(body), page.width(), LineY(number_line)), 0);
    // Line 56: the footer from column 5, the page number alone in column 33, nothing below.
    EXPECT_EQ(page.CellInk(number_line, 0, kFooterColumn), 0);
    for (int column = kFooterColumn; column < footer_end; ++column)
      EXPECT_GT(page.CellInk(number_line, column), 0) << "column " << column;
    EXPECT_EQ(page.CellInk(number_line, footer_end, kDefaultPageNumberColumn - footer_end), 0);
    EXPECT_GT(page.CellInk(number_line, kDefaultPageNumberColumn), 0);
    EXPECT_EQ(page.Ink(ColumnX(kDefaultPageNumberColumn + 1), LineY(number_line), page.width(),
                       LineY(number_line + 1)),
              0);
    EXPECT_EQ(page.Ink(0, LineY(number_line + 1), page.width(), page.height()), 0);
  }
  // Each copy numbers its pages from 1: the second copy's numbers are the first copy's, and the
  // three numbers differ.
  auto number_pixels = [&](const Image& page) {
    std::string pixels;
    for (int y = LineY(number_line); y < LineY(number_line + 1); ++y) {
      for (int x = ColumnX(kDefaultPageNumberColumn); x < ColumnX(kDefaultPageNumberColumn + 1);
           ++x)
        pixels += page.Dark(x, y) ? '#' : '.';
    }
    return pixels;
  };
  for (int n = 0; n < kPagesPerCopy; ++n) {
    EXPECT_EQ(number_pixels(pages[n]), number_pixels(pages[n + kPagesPerCopy])) << n + 1;
    EXPECT_NE(number_pixels(pages[n]), number_pixels(pages[(n + 1) % kPagesPerCopy])) << n + 1;
  }
}

TEST_F(PrintedPagesTest, APageOfAProgramRunIsOneSheetWhateverPrinterModesItsTextSelects) {
  // A two-line mode at the start of the letter, a one-line mode selected on a line of two, a
  // two-line mode selected on the last body line (where a line of two does not fit), a forced
  // page break in a two-line mode, and the mode carried into the next copy: with the default
  // parameters each copy takes three pages.
  constexpr int kPagesPerCopy = 3;
  std::string master = MODE_C "T\r\n" MODE_A "x\r\n";
  for (int k = 0; k < 48; ++k) master += "I\r\n";
  master += MODE_C "BIG" MODE_A "\r\nafter\r\n" MODE_C
                   "C\r\n\xFF\x07"
                   "D\r\n";
  // No data file, two copies, copy way B, no parameter file, page print of every page.
  const std::vector<Image> pages =
      RunProgram(master, "LETTER.TXT<Enter>n2<Enter>b<Enter><F3><Enter><Enter><Enter><Enter>");
  ASSERT_EQ(pages.size(), 2u * kPagesPerCopy);
  const int number_line = kDefaultPageNumberLine - 1;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const Image& page = pages[i];
    ASSERT_TRUE(page.ok());
    // The text starts on the sheet's first line, in double height on every page but the second
    // of a copy, whose first line is in double height too (BIG).
    EXPECT_GT(page.CellInk(0, 0), 0);
    EXPECT_GT(page.CellInk(1, 0), 0) << "a line of two lines";
    // The page number alone on line 56, and nothing below it.
    EXPECT_GT(page.CellInk(number_line, kDefaultPageNumberColumn), 0);
    EXPECT_EQ(page.CellInk(number_line - 1, 0, 80), 0);
    EXPECT_EQ(page.Ink(0, LineY(number_line + 1), page.width(), page.height()), 0);
  }
}

}  // namespace
}  // namespace xj
