/*
 * Checks how bytes on an 80 by 25 cell screen pair into double-byte characters, move the cursor
 * and scroll, and how a dump turns the cells into text. The row tests work on plain strings; the
 * others write to a fresh `CellVideo` and read back cells, cursor or text. Two views of pairing
 * are kept apart: `ClassifyRowCell` and `QueryCell` walk a row from column 0, while `PartAt` tells
 * which bytes still belong together after a partial overwrite. The dump follows the second view,
 * so half a character shows as a blank.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gb2312.h"
#include "platform/screen_dump.h"

namespace xj {
namespace {

// Kind 0 is a single byte, 1 the lead and 2 the trail of a pair. The literal is split before `b`
// because a hex escape would take that letter as one more digit.
TEST(ClassifyRowCell, PairsAreFoundByWalkingFromColumnZero) {
  // 'a', pair B0 A1, pair 81 40, 'b'; a byte 0x80+ in a trail place does not start a pair.
  std::string row =
      "a\xB0\xA1\x81\x40"
      "b";
  row.resize(kScreenCols, ' ');
  struct Case {
    int col;
    int kind;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyRowCell(row, c.col).kind, c.kind) << "column " << c.col;
  }
  // A1 is itself 0x80 or above, so looking at this byte alone could not tell that it is a trail;
  // only the walk from column 0 does.
  EXPECT_EQ(ClassifyRowCell(row, 2).byte, 0xA1);
}

TEST(ClassifyRowCell, LeadByteInLastColumnIsNotAPair) {
  std::string row(kScreenCols, ' ');
  // With no column 80 to hold a trail byte, the B0 counts as a single byte.
  row[79] = '\xB0';
  EXPECT_EQ(ClassifyRowCell(row, 79).kind, 0);
}

TEST(CellVideo, TeletypeWrapsAtColumn79AndScrollsPastTheLastRow) {
  CellVideo video;
  video.SetCursor({24, 78});
  // Puts an attribute other than the default 0x07 in the cell that 'a' will take, so the check
  // after the scroll can tell whether teletype kept it.
  video.WriteCharAttr(' ', 0x17);
  video.SetCursor({0, 0});
  video.Teletype('X');  // row 0 will scroll away
  video.SetCursor({24, 78});
  video.Teletype('a');
  video.Teletype('b');  // column 79, then wrap past row 24: the screen scrolls
  // The wrap would lead to row 25, so the screen moves up one row instead: the cursor stays on row
  // 24 and what was written there is found on row 23.
  EXPECT_EQ(video.GetCursor(), (ScreenPos{24, 0}));
  EXPECT_EQ(video.At({23, 78}).ch, 'a');
  EXPECT_EQ(video.At({23, 79}).ch, 'b');
  EXPECT_EQ(video.At({23, 78}).attr, 0x17) << "teletype keeps the cell's attribute";
  EXPECT_NE(video.At({0, 0}).ch, 'X');
}

// A lead byte at column 78 leaves room for its trail at 79, and the cursor then wraps to the next
// row. At column 79 there is no room, so the pair goes to columns 0 and 1 of row 4 and a blank
// takes its place.
TEST(CellVideo, TeletypeKeepsADoubleByteCharacterOnOneRow) {
  struct Case {
    int col;          // where the lead byte is written
    ScreenPos lead;   // where it ends up
    ScreenPos after;  // the cursor after the trail byte
    uint8_t col79;    // what row 3 shows in column 79 afterwards
  } cases[] = {
      {78, {3, 78}, {4, 0}, 0xC5},  // the trail byte in column 79 stays there
      {79, {4, 0}, {4, 2}, ' '},
  };
  for (const Case& c : cases) {
    CellVideo video;
    video.SetCursor({3, 79});
    // The 'x' makes the blank visible: without it, column 79 would read as a space even if
    // teletype had left the cell alone.
    video.WriteChar('x');
    video.SetCursor({3, c.col});
    video.Teletype(0xD0);
    video.Teletype(0xC5);
    EXPECT_EQ(video.At(c.lead).ch, 0xD0) << c.col;
    EXPECT_EQ(video.At({c.lead.row, c.lead.col + 1}).ch, 0xC5) << c.col;
    EXPECT_EQ(video.GetCursor(), c.after) << c.col;
    EXPECT_EQ(video.At({3, 79}).ch, c.col79) << c.col;
  }
}

TEST(CellVideo, TeletypeControlBytesMoveTheCursorAndBellRings) {
  CellVideo video;
  video.SetCursor({5, 10});
  video.Teletype(0x07);
  EXPECT_EQ(video.bells(), 1);
  EXPECT_EQ(video.GetCursor(), (ScreenPos{5, 10}));
  video.Teletype(0x08);
  EXPECT_EQ(video.GetCursor(), (ScreenPos{5, 9}));
  video.Teletype(0x0D);
  EXPECT_EQ(video.GetCursor(), (ScreenPos{5, 0}));
  video.Teletype(0x08);
  EXPECT_EQ(video.GetCursor(), (ScreenPos{5, 0})) << "backspace stops at column 0";
  video.Teletype(0x0A);
  EXPECT_EQ(video.GetCursor(), (ScreenPos{6, 0}));
}

TEST(CellVideo, ScrollUpMovesTheWindowAndClearsWithTheAttribute) {
  CellVideo video;
  video.WriteString({22, 0}, "top", 0x46);
  video.WriteString({23, 0}, "msg", 0x46);
  // Scrolling by one row brings "msg" up over "top" and clears row 23 with the given attribute,
  // here 0x00.
  video.ScrollUp({22, 0}, {23, 57}, 1, 0x00);
  EXPECT_EQ(video.At({22, 0}).ch, 'm');
  EXPECT_EQ(video.At({23, 0}), (Cell{' ', 0x00}));
  // A count of 0 clears the whole window instead of moving it.
  video.ScrollUp({22, 0}, {23, 57}, 0, 0x07);
  EXPECT_EQ(video.At({22, 0}), (Cell{' ', 0x07}));
  EXPECT_EQ(video.At({22, 58}).attr, 0x07) << "outside the window nothing changes";
}

TEST(CellVideo, ShowsACharacterWhoseOtherHalfWasWrittenOverAsHalf) {
  // Row 3 holds 令 in columns 73 and 74 and 牌 in 75 and 76 before each write.
  struct Case {
    std::string_view what;
    std::function<void(CellVideo&)> write;
    std::vector<CellPart> parts;  // columns 72 to 77 afterwards
  } cases[] = {
      {"nothing",
       [](CellVideo&) {},
       {CellPart::kWhole, CellPart::kFirst, CellPart::kSecond, CellPart::kFirst, CellPart::kSecond,
        CellPart::kWhole}},
      {"a blank bar that ends on the first byte of 令",
       [](CellVideo& v) {
         // Fourteen blanks from column 60 end at column 73, so the byte in 74 loses its lead. 牌
         // stays whole, although a walk from column 0 would pair that leftover byte with its first
         // one.
         v.WriteString({3, 60}, std::string(14, ' '), 0x07);
       },
       {CellPart::kWhole, CellPart::kWhole, CellPart::kHalf, CellPart::kFirst, CellPart::kSecond,
        CellPart::kWhole}},
      {"a letter over the second byte of 令",
       [](CellVideo& v) {
         v.SetCursor({3, 74});
         v.WriteCharAttr('x', 0x07);
       },
       {CellPart::kWhole, CellPart::kHalf, CellPart::kWhole, CellPart::kFirst, CellPart::kSecond,
        CellPart::kWhole}},
      {"信 written from column 74, a byte at a time",
       [](CellVideo& v) {
         // The new pair takes columns 74 and 75, the second byte of 令 and the first of 牌, which
         // leaves a half on each side of it.
         v.SetCursor({3, 74});
         v.WriteCharAttr(0xD0, 0x07);
         v.SetCursor({3, 75});
         v.WriteChar(0xC5);
       },
       {CellPart::kWhole, CellPart::kHalf, CellPart::kFirst, CellPart::kSecond, CellPart::kHalf,
        CellPart::kWhole}},
      {"a first byte alone",
       [](CellVideo& v) {
         // The byte in column 73 could serve as a trail by its value, but it still belongs to 令,
         // so the new lead byte stays a half.
         v.WriteString({3, 72}, "\xB0", 0x07);
       },
       {CellPart::kHalf, CellPart::kFirst, CellPart::kSecond, CellPart::kFirst, CellPart::kSecond,
        CellPart::kWhole}},
      {"a window cleared from column 74",
       [](CellVideo& v) {
         v.ScrollUp({3, 74}, {4, 79}, 0, 0x07);
       },
       {CellPart::kWhole, CellPart::kHalf, CellPart::kWhole, CellPart::kWhole, CellPart::kWhole,
        CellPart::kWhole}},
      {"a window of columns 0 to 75 scrolled up over a row of pairs",
       [](CellVideo& v) {
         v.WriteString({4, 72}, "\xD0\xC5\xD0\xC5\xD0\xC5", 0x07);
         // Row 4 has pairs from columns 72, 74 and 76. The window cuts the last one: column 76 of
         // row 3 keeps the old second byte of 牌, now without its lead.
         v.ScrollUp({3, 0}, {4, 75}, 1, 0x07);
       },
       {CellPart::kFirst, CellPart::kSecond, CellPart::kFirst, CellPart::kSecond, CellPart::kHalf,
        CellPart::kWhole}},
      {"牌 written again in its own cells by teletype",
       [](CellVideo& v) {
         v.SetCursor({3, 75});
         v.Teletype(0xC5);
         v.Teletype(0xC6);
       },
       {CellPart::kWhole, CellPart::kFirst, CellPart::kSecond, CellPart::kFirst, CellPart::kSecond,
        CellPart::kWhole}},
  };
  for (const Case& c : cases) {
    CellVideo video;
    video.WriteString({3, 73}, "\xC1\xEE\xC5\xC6", 0x07);
    c.write(video);
    std::vector<CellPart> parts;
    // Six columns cover both characters and one neighbour on either side.
    for (int col = 72; col < 78; ++col) parts.push_back(video.PartAt({3, col}));
    EXPECT_EQ(parts, c.parts) << c.what;
  }
  // The bytes stay as written: the program reads back what it wrote.
  CellVideo video;
  video.WriteString({3, 73}, "\xC1\xEE\xC5\xC6", 0x07);
  video.WriteString({3, 60}, std::string(14, ' '), 0x07);
  EXPECT_EQ(video.At({3, 74}).ch, 0xEE);
  // The bar left the cursor at column 74, just past its end. From there the walk pairs EE with C5,
  // so column 75 is a trail here while `PartAt` calls it a first byte.
  EXPECT_EQ(video.QueryCell().kind, 1);
  video.SetCursor({3, 75});
  EXPECT_EQ(video.QueryCell().kind, 2) << "the program's own pairing walks from column 0";
}

TEST(CellVideo, TheCursorShapeIsALineUntilSetAndABlockFillsMostOfTheCell) {
  CellVideo video;
  EXPECT_EQ(video.cursor_shape(), kLineCursor);
  uint64_t generation = video.generation();
  video.SetCursorShape(kBlockCursor);
  EXPECT_EQ(video.cursor_shape(), kBlockCursor);
  // A change of shape alone must raise the generation, even though no cell changes.
  EXPECT_GT(video.generation(), generation) << "a host draws the new shape";
  struct Case {
    CursorShape shape;
    bool block;
  } cases[] = {
      {kLineCursor, false}, {kBlockCursor, true}, {{3, 7}, true},
      {{4, 7}, false},      {{0x20, 7}, false},  // hidden
      {{7, 0}, false},
  };
  // With an end line of 7, a start of 3 is still a block and 4 no longer is. A start below the
  // end, as in {7, 0}, is none either.
  for (const Case& c : cases) EXPECT_EQ(IsBlockCursor(c.shape), c.block) << int(c.shape.start);
}

TEST(ScreenDump, ShowsPairsFramesAndUnreadableCells) {
  Gb2312 gb;
  ASSERT_TRUE(gb.ok());
  CellVideo video;
  video.WriteString({0, 0},
                    "\x01\x06\x02 \xD0\xC5\x81\x42 \xFF"
                    "x",
                    0x07);
  // The length is given because the zero byte would otherwise end the string at "a". The dump
  // shows that byte as a blank.
  video.WriteString({1, 0}, std::string("a\0b", 3), 0x07);
  std::string dump = ScreenToUtf8(video, gb);
  // Bytes 01, 06 and 02 come out as frame characters, and the unreadable FF with its neighbour as
  // one question mark per column. Blanks at the end of the row are left out.
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "┌─┐ 信。 ??");
  EXPECT_EQ(RowToUtf8(video, 1, gb), "a b");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
}

TEST(ScreenDump, ShowsWhatTheTerminalShows) {
  Gb2312 gb;
  ASSERT_TRUE(gb.ok());
  struct Case {
    std::string_view what;
    std::function<void(CellVideo&)> draw;
    std::string_view row0;
  } cases[] = {
      // 令表, then a blank bar that ends on the first byte of 令: the second byte of 令 is half
      // a character, a blank, and 表 stays whole (never 令's second byte read with 表's first).
      {"a bar over half a character",
       [](CellVideo& v) {
         v.WriteString({0, 4}, "\xC1\xEE\xB1\xED", 0x07);
         // Five blanks cover columns 0 to 4, and the half left in column 5 adds a sixth before 表.
         v.WriteString({0, 0}, "     ", 0x07);
       },
       "      表"},
      // A full-width mark typed, in its 0x82xx code, whose second byte is below 0x80.
      {"a typed full-width comma",
       [](CellVideo& v) {
         v.SetCursor({0, 0});
         // 4B alone is the letter K, so the comma appears only if teletype and the dump both keep
         // it with the 82 before it.
         for (uint8_t b : {uint8_t{'a'}, uint8_t{0x82}, uint8_t{0x4B}, uint8_t{'b'}}) v.Teletype(b);
       },
       "a，b"},
      {"a first byte at the end of a row",
       [](CellVideo& v) {
         // No trail can follow in column 79, so the byte shows as a blank and the row trims to
         // nothing.
         v.WriteString({0, 79}, "\xD0", 0x07);
       },
       ""},
  };
  for (const Case& c : cases) {
    CellVideo video;
    c.draw(video);
    EXPECT_EQ(RowToUtf8(video, 0, gb), c.row0) << c.what;
  }
}

TEST(ScreenDump, AttributesAreTwoHexDigitsPerCell) {
  CellVideo video;
  video.WriteString({0, 1}, "x", 0x46);
  std::string text = AttributesToText(video);
  EXPECT_EQ(text.substr(0, 9), "07 46 07 ");
  // Each cell takes three characters, but the last of a row has no space after it: the line break
  // stands at index 239.
  EXPECT_EQ(text.find('\n'), 80u * 3 - 1);
}

}  // namespace
}  // namespace xj
