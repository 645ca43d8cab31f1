#include "host/terminal_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace xj {
namespace {

TEST(ColourPlan, ShowsEveryAttributeInTheColoursTheTerminalHas) {
  struct Case {
    int colours;
    bool can_change;
    uint8_t attr;
    TerminalColour shown;
  } cases[] = {
      // Eight colours (TERM=xterm, screen, linux): 8 x 8 pairs, bold for bright foregrounds.
      {8, false, 0x46, {3, 1, false, false}},  // brown on red: the title
      {8, false, 0x64, {1, 3, false, false}},  // red on brown: the envelope
      {8, false, 0x47, {7, 1, false, false}},  // light grey on red: row 23 of the menu
      {8, false, 0x1E, {3, 4, true, false}},   // yellow on blue
      {8, false, 0x0F, {7, 0, true, false}},   // white on black
      {8, false, 0x70, {0, 7, false, false}},
      {8, false, 0xC6, {3, 1, false, false}},  // the blink bit is not shown
      // Sixteen: the bright foregrounds are colours of their own.
      {16, false, 0x1E, {11, 4, false, false}},
      {16, false, 0x08, {8, 0, false, false}},
      {16, false, 0x46, {3, 1, false, false}},
      // 256: the cube and grey entries nearest to the PC's colours; brown is not yellow.
      {256, false, 0x46, {130, 124, false, false}},
      {256, false, 0x64, {124, 130, false, false}},
      {256, false, 0x07, {248, 16, false, false}},
      {256, false, 0x1E, {227, 19, false, false}},
      {256, false, 0x08, {240, 16, false, false}},
      {256, true, 0x3F, {231, 37, false, false}},
      {16777216, false, 0x46, {130, 124, false, false}},  // direct colour takes the 256 as well
      // 88 (rxvt-unicode): its own cube.
      {88, false, 0x46, {36, 32, false, false}},
      // None: backgrounds as reverse video, bright foregrounds as bold.
      {0, false, 0x46, {-1, -1, false, true}},
      {0, false, 0x0F, {-1, -1, true, false}},
      {0, false, 0x07, {-1, -1, false, false}},
  };
  for (const Case& c : cases) {
    ColourPlan plan = PlanColours(c.colours, c.can_change);
    EXPECT_EQ(plan.For(c.attr), c.shown) << c.colours << " colours, attribute " << int(c.attr);
  }
  // Brown and yellow differ in every plan with colours.
  for (int colours : {8, 16, 88, 256}) {
    ColourPlan plan = PlanColours(colours, false);
    EXPECT_NE(plan.For(0x06), plan.For(0x0E)) << colours;
  }
}

TEST(ColourPlan, APaletteThatCanChangeGetsThePcsExactColours) {
  struct Case {
    int colours;
    int redefined;
  } cases[] = {{8, 8}, {16, 16}, {88, 16}, {256, 16}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlanColours(c.colours, false).redefine_count, 0) << c.colours;
    ColourPlan plan = PlanColours(c.colours, true);
    ASSERT_EQ(plan.redefine_count, c.redefined) << c.colours;
    std::set<int> numbers;
    for (int i = 0; i < plan.redefine_count; ++i) {
      const PaletteEntry& entry = plan.redefine[i];
      numbers.insert(entry.number);
      // The entry that colour i is shown in is set to colour i.
      EXPECT_EQ(entry.number, plan.fg[i]) << c.colours;
      EXPECT_EQ(entry.rgb, kDosPalette[i]) << c.colours;
    }
    EXPECT_EQ(static_cast<int>(numbers.size()), c.redefined) << "no entry set twice";
  }
  EXPECT_EQ(PlanColours(0, true).redefine_count, 0);
}

TEST(ColourPlan, TheNearestEntriesAreClose) {
  for (int colours : {88, 256}) {
    ColourPlan plan = PlanColours(colours, false);
    for (int c = 0; c < 16; ++c) {
      Rgb shown = PaletteColour(plan.fg[c], colours);
      Rgb pc = kDosPalette[c];
      int worst =
          std::max({std::abs(shown.r - pc.r), std::abs(shown.g - pc.g), std::abs(shown.b - pc.b)});
      EXPECT_LE(worst, colours == 256 ? 10 : 54) << colours << " colours, colour " << c;
    }
  }
}

TEST(ColourPlan, SgrSequences) {
  struct Case {
    TerminalColour colour;
    std::string sgr;
  } cases[] = {
      {{3, 1, false, false}, "\x1b[0;33;41m"},
      {{7, 0, true, false}, "\x1b[0;1;37;40m"},
      {{11, 4, false, false}, "\x1b[0;93;44m"},
      {{130, 124, false, false}, "\x1b[0;38;5;130;48;5;124m"},
      {{-1, -1, false, true}, "\x1b[0;7m"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendSgr(c.colour, &out);
    EXPECT_EQ(out, c.sgr);
  }
}

TEST(CursorColour, StandsOutFromItsCell) {
  struct Case {
    uint8_t attr;
    Rgb cursor;
  } cases[] = {
      {0x07, {170, 170, 170}},  // the cell's foreground, as on the PC
      {0x46, {255, 255, 255}},  // brown on red is too close: white
      {0x00, {255, 255, 255}},  // black on black
      {0x77, {0, 0, 0}},        // grey on grey
      {0x70, {0, 0, 0}},        // black on grey: its foreground
      {0x1E, {255, 255, 85}},
  };
  for (const Case& c : cases) EXPECT_EQ(CursorColourFor(c.attr), c.cursor) << int(c.attr);
}

}  // namespace
}  // namespace xj
