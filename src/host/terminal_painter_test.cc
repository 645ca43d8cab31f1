#include "host/terminal_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/status_row.h"
#include "host/terminal_info.h"
#include "host/text_columns.h"
#include "platform/screen_dump.h"

namespace xj {
namespace {

/// A terminal as far as the painter needs one: cursor moves, clearing, colours, characters of
/// one or two columns (the ambiguous ones as wide as it is told), and no autowrap: what would go
/// past the right edge is counted as clipped.
class ModelTerminal {
 public:
  ModelTerminal(int rows, int cols, int ambiguous_width)
      : rows_(rows), cols_(cols), ambiguous_(ambiguous_width), cells_(rows * cols) {}

  void Take(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        Control(bytes.substr(i, end + 1 - i));
        i = end + 1;
      } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
        size_t end = bytes.find('\x07', i);
        osc_.push_back(std::string(bytes.substr(i + 2, end - i - 2)));
        i = end + 1;
      } else if (static_cast<uint8_t>(bytes[i]) < 0x20) {
        ++i;
      } else {
        Put(NextUtf8(bytes, &i));
      }
    }
  }
  /// A row: each character once, trailing blanks trimmed.
  std::string Row(int r) const {
    std::string out;
    for (int c = 0; c < cols_; ++c) {
      if (!At(r, c).continuation) AppendUtf8(&out, At(r, c).ch);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  /// The character that starts in a cell; 0 for the second cell of a wide character.
  char32_t CharAt(int r, int c) const { return At(r, c).continuation ? 0 : At(r, c).ch; }
  /// The colour sequence in force when a cell was written.
  const std::string& SgrAt(int r, int c) const { return At(r, c).sgr; }
  int clipped() const { return clipped_; }
  ScreenPos cursor() const { return {row_, col_}; }
  const std::vector<std::string>& osc() const { return osc_; }

 private:
  struct ModelCell {
    char32_t ch = ' ';
    bool continuation = false;
    std::string sgr;
  };
  ModelCell& At(int r, int c) { return cells_[r * cols_ + c]; }
  const ModelCell& At(int r, int c) const { return cells_[r * cols_ + c]; }

  void Control(std::string_view seq) {
    const char final = seq.back();
    std::string_view params = seq.substr(2, seq.size() - 3);
    if (final == 'H') {
      int r = 1;
      int c = 1;
      if (!params.empty()) std::sscanf(std::string(params).c_str(), "%d;%d", &r, &c);
      row_ = r - 1;
      col_ = c - 1;
      at_edge_ = false;
    } else if (final == 'J' && params == "2") {
      for (ModelCell& cell : cells_) cell = ModelCell();
    } else if (final == 'm') {
      sgr_ = std::string(seq);
    }
  }
  void Blank(int r, int c) { At(r, c) = ModelCell{' ', false, sgr_}; }
  void Put(char32_t ch) {
    const int width = ch < 0x80 ? 1 : IsWideCharacter(ch) ? 2 : ambiguous_;
    if (at_edge_ || col_ + width > cols_) {
      ++clipped_;
      return;
    }
    // Writing over half of a wide character blanks its other half.
    if (At(row_, col_).continuation) Blank(row_, col_ - 1);
    const int after = col_ + width;
    if (after < cols_ && At(row_, after).continuation) Blank(row_, after);
    At(row_, col_) = ModelCell{ch, false, sgr_};
    if (width == 2) At(row_, col_ + 1) = ModelCell{' ', true, sgr_};
    col_ = after;
    if (col_ >= cols_) {
      col_ = cols_ - 1;
      at_edge_ = true;
    }
  }

  int rows_;
  int cols_;
  int ambiguous_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int col_ = 0;
  bool at_edge_ = false;
  std::string sgr_;
  int clipped_ = 0;
  std::vector<std::string> osc_;
};

TerminalLook Look(bool wide, int colours = 8) {
  TerminalLook look;
  look.colours = PlanColours(colours, false);
  look.wide_ambiguous = wide;
  look.cursor = CursorControlsFor("xterm", true, true);
  return look;
}

/// A screen with what makes widths go wrong: frames, wide characters, ambiguous ones (≤ ― №
/// ‘ α), a pair that stands for no character and text in the last column.
CellVideo AwkwardScreen() {
  CellVideo video;
  video.WriteString({0, 0}, "\x01" + std::string(78, '\x06') + "\x02", 0x07);
  video.WriteString({1, 0}, "\x05\xD0\xC5\xA1\xDC\xA1\xAA\xA1\xED\xA1\xAE\xA6\xC1x\x80\xB0y", 0x46);
  video.WriteString({1, 79}, "\x05", 0x07);
  video.WriteString({2, 0}, "\x03" + std::string(78, '\x06') + "\x04", 0x07);
  video.WriteString({5, 70}, "\xA1\xDC\xA1\xDC\xA1\xDC\xA1\xDC\xA1\xDC", 0x64);
  video.WriteString({23, 0}, "F1=\xB7\xB5\xBB\xD8", 0x47);
  return video;
}

/// Checks that every character of the video's rows 0 to 23 starts in its own column on the
/// terminal: single-byte ones, and pairs in their first.
void ExpectEveryCharacterInItsColumn(const ModelTerminal& term, const CellVideo& video,
                                     const Gb2312& gb, bool wide_look) {
  for (int r = 0; r < kScreenRows - 1; ++r) {
    for (int col = 0; col < kScreenCols; ++col) {
      const uint8_t byte = video.At({r, col}).ch;
      const CellPart part = video.PartAt({r, col});
      if (part == CellPart::kWhole && byte >= 0x20) {
        EXPECT_EQ(term.CharAt(r, col), static_cast<char32_t>(byte)) << r << "," << col;
      } else if (part == CellPart::kWhole && FrameGlyph(byte) != 0) {
        EXPECT_EQ(term.CharAt(r, col), wide_look ? NarrowFrameGlyph(byte) : FrameGlyph(byte))
            << r << "," << col;
      } else if (part == CellPart::kFirst) {
        char32_t ch = gb.Decode(byte, video.At({r, col + 1}).ch);
        EXPECT_EQ(term.CharAt(r, col), ch != 0 ? ch : U'?') << r << "," << col;
      }
    }
  }
}

TEST(ScreenPainter, EveryCellTakesOneColumnWhateverTheAmbiguousWidth) {
  Gb2312 gb;
  const CellVideo video = AwkwardScreen();
  struct Case {
    bool wide_look;   // the painter takes ambiguous characters as two columns
    int terminal;     // the columns the terminal gives them
    char32_t corner;  // how the frame's corner shows
  } cases[] = {{false, 1, U'┌'}, {true, 2, U'+'}, {true, 1, U'+'}};
  for (const Case& c : cases) {
    ScreenPainter painter(gb, Look(c.wide_look));
    std::string out;
    painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
    ModelTerminal term(kScreenRows, kScreenCols, c.terminal);
    term.Take(out);
    EXPECT_EQ(term.clipped(), 0) << "nothing falls past the right edge";
    EXPECT_EQ(term.CharAt(0, 0), c.corner);
    ExpectEveryCharacterInItsColumn(term, video, gb, c.wide_look);
    EXPECT_EQ(term.CharAt(1, 79), c.wide_look ? U'|' : U'│');
    EXPECT_TRUE(term.Row(24).starts_with("status")) << term.Row(24);
  }
}

TEST(ScreenPainter, ACellHoldingHalfACharacterShowsABlank) {
  Gb2312 gb;
  CellVideo video;
  // 令牌, then a blank bar that ends on the first byte of 令.
  video.WriteString({23, 73}, "\xC1\xEE\xC5\xC6", 0x47);
  video.WriteString({23, 60}, std::string(14, ' '), 0x47);
  ScreenPainter painter(gb, Look(false));
  std::string out;
  painter.Paint(video, "", kScreenRows, kScreenCols, &out);
  ModelTerminal term(kScreenRows, kScreenCols, 1);
  term.Take(out);
  EXPECT_EQ(term.CharAt(23, 74), U' ');
  EXPECT_EQ(term.CharAt(23, 75), U'牌');
  EXPECT_EQ(video.At({23, 74}).ch, 0xEE) << "the cell keeps its byte";
}

TEST(ScreenPainter, OnlyWhatChangedIsSentAgain) {
  Gb2312 gb;
  CellVideo video = AwkwardScreen();
  ScreenPainter painter(gb, Look(true));
  ModelTerminal term(kScreenRows, kScreenCols, 2);
  std::string out;
  painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
  term.Take(out);
  out.clear();
  painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
  EXPECT_EQ(out, "") << "nothing changed";
  video.SetCursor({10, 10});
  video.WriteCharAttr('Q', 0x07);
  video.SetCursor({1, 1});
  video.WriteCharAttr('Z', 0x46);  // over the first half of 信
  out.clear();
  painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
  EXPECT_LT(out.size(), 60u) << testing::PrintToString(out);
  term.Take(out);
  EXPECT_EQ(term.CharAt(10, 10), U'Q');
  EXPECT_EQ(term.CharAt(1, 1), U'Z');
  EXPECT_EQ(term.CharAt(1, 2), U' ') << "the half of 信 that is left";
  EXPECT_EQ(term.CharAt(1, 3), U'≤');
  EXPECT_EQ(term.clipped(), 0);
}

TEST(ScreenPainter, AWindowTooSmallShowsTheSizeItNeedsUntilItIsLargeEnough) {
  Gb2312 gb;
  CellVideo video = AwkwardScreen();
  ScreenPainter painter(gb, Look(false));
  std::string out;
  painter.Paint(video, "status", 15, 60, &out);
  ModelTerminal small(15, 60, 1);
  small.Take(out);
  EXPECT_EQ(small.Row(0), std::string(LeadingColumns(SmallWindowLine(15, 60), 60)));
  EXPECT_NE(small.Row(0).find("80 x 24"), std::string::npos) << small.Row(0);
  for (int r = 1; r < 15; ++r) EXPECT_EQ(small.Row(r), "") << r;
  // Changes while the window is small draw nothing; a new size gives the line again.
  video.WriteString({4, 4}, "changed", 0x07);
  out.clear();
  painter.Paint(video, "status", 15, 60, &out);
  EXPECT_EQ(out, "");
  painter.Paint(video, "status", 20, 70, &out);
  EXPECT_NE(out.find("(this window: 70 x 20)"), std::string::npos);
  // Large enough again: the whole screen.
  out.clear();
  painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
  ModelTerminal term(kScreenRows, kScreenCols, 1);
  term.Take(out);
  ExpectEveryCharacterInItsColumn(term, video, gb, false);
  EXPECT_EQ(term.CharAt(4, 4), U'c');
  EXPECT_TRUE(term.Row(24).starts_with("status")) << term.Row(24);
}

TEST(ScreenPainter, EightyByTwentyFourShowsTheProgramsRowsAndNoStatusRow) {
  Gb2312 gb;
  const CellVideo video = AwkwardScreen();
  ScreenPainter painter(gb, Look(false));
  std::string out;
  painter.Paint(video, "status", kProgramRows, kScreenCols, &out);
  EXPECT_EQ(out.find("\x1b[25;"), std::string::npos) << "nothing is written on a 25th row";
  EXPECT_EQ(out.find("status"), std::string::npos);
  ModelTerminal term(kProgramRows, kScreenCols, 1);
  term.Take(out);
  EXPECT_EQ(term.clipped(), 0);
  ExpectEveryCharacterInItsColumn(term, video, gb, false);
  EXPECT_EQ(term.Row(23), "F1=返回");
  // Made one row taller, the window gets the status row.
  painter.Invalidate();
  out.clear();
  painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
  ModelTerminal taller(kScreenRows, kScreenCols, 1);
  taller.Take(out);
  EXPECT_TRUE(taller.Row(24).starts_with("status")) << taller.Row(24);
}

TEST(ScreenPainter, ColoursComeFromThePlan) {
  Gb2312 gb;
  const CellVideo video = AwkwardScreen();
  for (int colours : {8, 256}) {
    TerminalLook look = Look(false, colours);
    ScreenPainter painter(gb, look);
    std::string out;
    painter.Paint(video, "", kScreenRows, kScreenCols, &out);
    ModelTerminal term(kScreenRows, kScreenCols, 1);
    term.Take(out);
    for (uint8_t attr : {0x46, 0x64, 0x47}) {
      ScreenPos at = attr == 0x46   ? ScreenPos{1, 1}
                     : attr == 0x64 ? ScreenPos{5, 70}
                                    : ScreenPos{23, 0};
      std::string sgr;
      AppendSgr(look.colours.For(attr), &sgr);
      EXPECT_EQ(term.SgrAt(at.row, at.col), sgr) << colours << " " << int(attr);
    }
  }
}

TEST(ScreenPainter, TheCursorTakesItsShapeAndAColourThatStandsOut) {
  Gb2312 gb;
  CellVideo video = AwkwardScreen();
  const TerminalLook look = Look(false);
  ScreenPainter painter(gb, look);
  video.SetCursor({1, 1});  // on 信 in brown on red
  std::string out;
  painter.Paint(video, "", kScreenRows, kScreenCols, &out);
  EXPECT_NE(out.find(look.cursor.line), std::string::npos);
  ModelTerminal term(kScreenRows, kScreenCols, 1);
  term.Take(out);
  EXPECT_EQ(term.cursor(), (ScreenPos{1, 1}));
  ASSERT_FALSE(term.osc().empty());
  EXPECT_EQ(term.osc().back(), "12;#ffffff");
  video.SetCursorShape(kBlockCursor);
  video.SetCursor({0, 5});  // a frame in light grey on black
  out.clear();
  painter.Paint(video, "", kScreenRows, kScreenCols, &out);
  EXPECT_NE(out.find(look.cursor.block), std::string::npos);
  term.Take(out);
  EXPECT_EQ(term.osc().back(), "12;#aaaaaa");
  EXPECT_EQ(term.cursor(), (ScreenPos{0, 5}));
  video.SetCursorShape({kCursorHiddenBit, 0});
  out.clear();
  painter.Paint(video, "", kScreenRows, kScreenCols, &out);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << "hidden";
}

TEST(CursorControls, ComeFromTheDescriptionOrTheTerminalsFamily) {
  struct Case {
    std::string_view term;
    bool has_shape, has_colour;
    std::string_view block;
    bool colour;
  } cases[] = {
      {"xterm", true, true, "\x1b[2 q", true},
      {"screen", false, false, "\x1b[2 q", true},  // tmux passes them on
      {"rxvt-unicode-256color", false, false, "\x1b[2 q", true},
      {"mlterm", false, false, "\x1b[2 q", true},
      // PuTTY ignores both, even where a description claims them.
      {"putty", false, false, "", false},
      {"putty-256color", true, true, "", false},
      // kitty draws the character under a block in the cell's foreground: no cursor colour.
      {"xterm-kitty", true, true, "\x1b[2 q", false},
      {"linux", false, false, "\x1b[?6c", false},
      {"vt100", false, false, "", false},
      {"dumb", true, false, "\x1b[2 q", false},
  };
  for (const Case& c : cases) {
    CursorControls controls = CursorControlsFor(c.term, c.has_shape, c.has_colour);
    EXPECT_EQ(controls.block, c.block) << c.term;
    EXPECT_EQ(controls.colour, c.colour) << c.term;
    EXPECT_EQ(controls.line.empty(), c.block.empty()) << c.term;
  }
}

TEST(ScreenPainter, TheInsertModeShowsOnTheStatusRowAndInTheCursorUnderEveryTerm) {
  Gb2312 gb;
  struct Case {
    std::string_view term;
    bool has_shape, has_colour;  // what the terminal's description lists
    std::string_view block;      // the shape sequence of inserting; empty: none is sent
    std::string_view line;
  } cases[] = {
      {"xterm", false, false, "\x1b[2 q", "\x1b[4 q"},
      {"xterm-256color", true, true, "\x1b[2 q", "\x1b[4 q"},
      {"mlterm", false, false, "\x1b[2 q", "\x1b[4 q"},
      {"rxvt-unicode-256color", false, false, "\x1b[2 q", "\x1b[4 q"},
      {"xterm-kitty", false, false, "\x1b[2 q", "\x1b[4 q"},
      {"tmux-256color", true, true, "\x1b[2 q", "\x1b[4 q"},
      {"linux", false, false, "\x1b[?6c", "\x1b[?2c"},
      {"putty", false, false, "", ""},
      {"vt100", false, false, "", ""},
  };
  for (const Case& c : cases) {
    TerminalLook look;
    look.colours = PlanColours(8, false);
    look.cursor = CursorControlsFor(c.term, c.has_shape, c.has_colour);
    ScreenPainter painter(gb, look);
    CellVideo video;
    video.WriteString({23, 0}, "F1=", 0x47);
    video.SetCursor({23, 1});  // on the 1, light grey on red
    ModelTerminal term(kScreenRows, kScreenCols, 1);
    for (bool inserting : {false, true, false}) {
      video.SetCursorShape(inserting ? kBlockCursor : kLineCursor);
      std::string out;
      painter.Paint(video, "status", kScreenRows, kScreenCols, &out);
      term.Take(out);
      // The sign at the status row's right end, whatever the terminal can do with its cursor.
      const std::string sign(InsertModeSign(inserting));
      EXPECT_TRUE(term.Row(24).ends_with(sign)) << c.term << ": " << term.Row(24);
      EXPECT_EQ(term.CharAt(24, kScreenCols - 5), inserting ? U'插' : U'改') << c.term;
      const std::string_view shape = inserting ? c.block : c.line;
      if (shape.empty()) {
        EXPECT_EQ(out.find(" q"), std::string::npos) << c.term << ": no shape sequence";
      } else {
        EXPECT_NE(out.find(shape), std::string::npos) << c.term << inserting;
      }
      // The cursor never hides its character: where its colour is set, it stands out from the
      // cell's background, and kitty, which draws the character in the cursor's colour, is
      // given none.
      for (const std::string& osc : term.osc()) {
        EXPECT_NE(c.term, "xterm-kitty") << osc;
        EXPECT_NE(osc, "12;#aa0000") << c.term << ": the cell's own red";
      }
      EXPECT_EQ(term.cursor(), (ScreenPos{23, 1})) << c.term;
    }
  }
  // Without a 25th row there is no sign, nor anything else of the status row.
  TerminalLook look;
  look.colours = PlanColours(8, false);
  ScreenPainter painter(gb, look);
  CellVideo video;
  video.SetCursorShape(kBlockCursor);
  std::string out;
  painter.Paint(video, "status", kProgramRows, kScreenCols, &out);
  EXPECT_EQ(out.find(InsertModeSign(true)), std::string::npos);
}

/// The palette entries that OSC 4 sequences set: number and colour in 8-bit parts (of a
/// 16-bit part, its high byte, as a terminal takes it).
std::vector<PaletteEntry> PaletteSet(std::string_view bytes) {
  std::vector<PaletteEntry> entries;
  for (size_t at = bytes.find("\x1b]4;"); at != std::string_view::npos;
       at = bytes.find("\x1b]4;", at + 1)) {
    int number = 0;
    char parts[3][8] = {};
    if (std::sscanf(std::string(bytes.substr(at + 4, 40)).c_str(),
                    "%d;rgb:%7[0-9A-Fa-f]/%7[0-9A-Fa-f]/%7[0-9A-Fa-f]", &number, parts[0], parts[1],
                    parts[2]) != 4) {
      continue;
    }
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
      const unsigned long v = std::strtoul(parts[i], nullptr, 16);
      rgb[i] = static_cast<uint8_t>(std::string_view(parts[i]).size() == 4 ? v >> 8 : v);
    }
    entries.push_back({number, {rgb[0], rgb[1], rgb[2]}});
  }
  return entries;
}

TEST(Palette, EveryEntrySetIsPutBackWithTheResetOrWithTheColoursReadAtStartUp) {
  // The terminfo entries of the terminals: xterm-256color and linux have a reset (oc),
  // rxvt-unicode's have none.
  const std::string kXtermInitc =
      "\x1b]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/"
      "%p4%{255}%*%{1000}%/%2.2X\x1b\\";
  const std::string kRxvtInitc =
      "\x1b]4;%p1%d;rgb:%p2%{65535}%*%{1000}%/%4.4X/%p3%{65535}%*%{1000}%/%4.4X/"
      "%p4%{65535}%*%{1000}%/%4.4X\x1b\\";
  struct Case {
    std::string_view term;
    int colours;
    std::string initc;
    std::string reset;
    bool answered;  // the terminal told the colours at start-up
  } cases[] = {
      {"xterm-256color", 256, kXtermInitc, "\x1b]104\x07", true},
      {"rxvt-unicode-256color, answering", 256, kRxvtInitc, "", true},
      {"rxvt-unicode-256color, silent", 256, kRxvtInitc, "", false},
      {"rxvt-unicode, silent", 88, kRxvtInitc, "", false},
      {"an 8-colour terminal without reset", 8, kXtermInitc, "", false},
  };
  for (const Case& c : cases) {
    TerminalInfo info;
    info.colours = c.colours;
    info.initc = c.initc;
    info.reset_palette = c.reset;
    const ColourPlan plan = PlanColours(c.colours, true);
    ASSERT_GT(plan.redefine_count, 0) << c.term;
    // Set to the PC's colours exactly, the parts not rounded down on the way to 0-1000 and back.
    std::string set;
    for (int i = 0; i < plan.redefine_count; ++i) set += PaletteSequence(info, plan.redefine[i]);
    const std::vector<PaletteEntry> was_set = PaletteSet(set);
    ASSERT_EQ(static_cast<int>(was_set.size()), plan.redefine_count) << c.term;
    for (int i = 0; i < plan.redefine_count; ++i) {
      EXPECT_EQ(was_set[i].number, plan.redefine[i].number) << c.term;
      EXPECT_EQ(was_set[i].rgb, kDosPalette[i]) << c.term << " entry " << was_set[i].number;
    }
    // What the terminal answered: a colour of the user's own for each entry.
    PaletteReadings read;
    auto users_colour = [](int number) {
      return Rgb{static_cast<uint8_t>(number), 1, static_cast<uint8_t>(255 - number)};
    };
    if (c.answered) {
      for (int i = 0; i < plan.redefine_count; ++i) read[i] = users_colour(plan.redefine[i].number);
    }
    const std::string restore = PaletteRestoreSequence(info, plan, read);
    if (!c.reset.empty()) {
      EXPECT_EQ(restore, c.reset) << c.term;
      continue;
    }
    const std::vector<PaletteEntry> put_back = PaletteSet(restore);
    ASSERT_EQ(static_cast<int>(put_back.size()), plan.redefine_count) << c.term;
    for (int i = 0; i < plan.redefine_count; ++i) {
      const int number = plan.redefine[i].number;
      EXPECT_EQ(put_back[i].number, number) << c.term;
      EXPECT_EQ(put_back[i].rgb,
                c.answered ? users_colour(number) : DefaultPaletteColour(number, c.colours))
          << c.term << " entry " << number;
    }
  }
  // The defaults are the terminals' own: urxvt's 130 and 248, which the program's brown and
  // light grey use, and xterm's red.
  EXPECT_EQ(DefaultPaletteColour(130, 256), (Rgb{175, 95, 0}));
  EXPECT_EQ(DefaultPaletteColour(248, 256), (Rgb{168, 168, 168}));
  EXPECT_EQ(DefaultPaletteColour(1, 8), (Rgb{205, 0, 0}));
}

}  // namespace
}  // namespace xj
