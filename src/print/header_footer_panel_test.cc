/*
 * Runs the panel on a cell screen with keys queued beforehand, then checks the returned key, the
 * texts read back and single cells. Each test shows the stored texts before the panel runs,
 * because the panel takes its result from the screen cells and not from the parameters. Byte n of
 * a text lies at column 10 + n, so the 68 bytes fill columns 10 to 77.
 */
#include "print/header_footer_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

class HeaderFooterPanelTest : public testing::Test {
 protected:
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    // A script that does not parse ends only this helper: the calling test runs on without the
    // keys.
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  /// A text of 68 bytes and its end byte: `start` then zeros.
  static std::array<uint8_t, kHeaderFooterLength + 1> Text(std::string_view start, uint8_t end) {
    std::array<uint8_t, kHeaderFooterLength + 1> text{};
    std::copy(start.begin(), start.end(), text.begin());
    text[kHeaderFooterLength] = end;
    return text;
  }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  // Built on the video and keyboard above, so it must stay declared after them and before the
  // editor.
  Console console_{video_, keyboard_};
  LineEditor editor_{console_};
  PrintParameters parameters_;
};

TEST_F(HeaderFooterPanelTest, F5MovesToTheFooterAndEveryKeyTakesBothRowsBack) {
  std::string chinese;
  ASSERT_TRUE(gb_.FromUtf8("信", &chinese));
  struct Case {
    std::string_view keys;
    uint16_t result;
    std::string_view header;
    std::string_view footer;
  } cases[] = {
      {"abc<F5>信<F2>", keys::kF2, "abc", chinese},
      {"x<F1>", keys::kF1, "x", ""},  // F1 leaves from the header row, the text taken all the same
      {"<F5>y<F5>", keys::kF5, "", "y"},
      {"<F4>", keys::kF4, "", ""},
      {"z<key:0000>", 0, "z", ""},
  };
  for (const Case& c : cases) {
    // Assigned in place, so the console goes on using the same object with fresh cells.
    video_ = CellVideo();
    parameters_ = PrintParameters();
    ShowHeaderFooter(console_, parameters_);
    Type(c.keys);
    // F5 moves on only from the header row: in "<F5>y<F5>" the second one ends the turn and is
    // returned.
    HeaderFooterTurn turn = HeaderFooterPanel(console_, editor_);
    EXPECT_EQ(turn.key, c.result) << c.keys;
    EXPECT_EQ(turn.header, Text(c.header, 0xFF)) << c.keys;
    EXPECT_EQ(turn.footer, Text(c.footer, 0xFF)) << c.keys;
  }
}

TEST_F(HeaderFooterPanelTest, ShowsTheStoredTextsAndKeepsNoHalfCharacterInTheLastCell) {
  parameters_.headerText = Text("top", 0);
  parameters_.footerText = Text("", 0);
  parameters_.footerText[66] = 0xD0;  // a whole character in the last two cells
  parameters_.footerText[67] = 0xC5;
  parameters_.headerText[67] = 0xD0;  // half a character in the last cell
  ShowHeaderFooter(console_, parameters_);
  EXPECT_EQ(video_.At({kHeaderRow, 10}).ch, 't');
  EXPECT_EQ(video_.At({kHeaderRow, 13}).ch, 0) << "zero bytes are shown as they are";
  EXPECT_EQ(video_.At({kHeaderRow, 77}).ch, 0xD0);
  EXPECT_EQ(video_.At({kHeaderRow, 78}).ch, ' ') << "the end byte is not shown";
  EXPECT_EQ(video_.At({kFooterRow, 76}).ch, 0xD0);
  EXPECT_EQ(video_.At({kFooterRow, 77}).ch, 0xC5);
  Type("<F2>");
  HeaderFooterTurn turn = HeaderFooterPanel(console_, editor_);
  std::array<uint8_t, kHeaderFooterLength + 1> header = Text("top", 0xFF);
  // The lone 0xD0 starts a pair that would reach past byte 67, so the panel stores a space
  // instead.
  header[67] = ' ';
  EXPECT_EQ(turn.header, header);
  EXPECT_EQ(turn.footer[66], 0xD0);
  EXPECT_EQ(turn.footer[67], 0xC5);
  EXPECT_EQ(turn.footer[68], 0xFF);
}

TEST_F(HeaderFooterPanelTest, NothingIsTypedPastTheSixtyEighthCell) {
  ShowHeaderFooter(console_, parameters_);
  int bells = video_.bells();
  // The 68 x's fill the row up to column 77, and the y after them gives the one bell.
  Type(std::string(kHeaderFooterLength, 'x') + "y<F2>");
  HeaderFooterTurn turn = HeaderFooterPanel(console_, editor_);
  EXPECT_EQ(video_.bells() - bells, 1);
  EXPECT_EQ(video_.At({kHeaderRow, 78}).ch, ' ');
  EXPECT_EQ(turn.header, Text(std::string(kHeaderFooterLength, 'x'), 0xFF));
}

}  // namespace
}  // namespace xj
