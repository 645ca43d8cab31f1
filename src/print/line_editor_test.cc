#include "print/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"
#include "print/screen_text.h"

namespace xj {
namespace {

// The run: row 5, cells 10 to 17 typeable, the cursor may rest on 18; 'A' and 'Z' mark the cells
// on either side, which the editor must never touch.
constexpr EditRun kRun{5, 10, 8, 0x07};
constexpr ExitKeys kEnterOnly = {keys::kEnter, keys::kEnter};

class LineEditorTest : public testing::Test {
 protected:
  void Prepare(std::string_view utf8) {
    video_ = CellVideo();
    video_.At({kRun.row, kRun.start - 1}).ch = 'A';
    video_.At({kRun.row, kRun.start + kRun.width + 1}).ch = 'Z';
    std::string bytes;
    ASSERT_TRUE(gb_.FromUtf8(utf8, &bytes));
    bytes.push_back(static_cast<char>(0xFF));
    WriteTextAt(console_, {kRun.row, kRun.start}, reinterpret_cast<const uint8_t*>(bytes.data()),
                0x07);
  }
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  /// The run and the cell after it, as text, with the marks on either side.
  std::string Run() {
    std::string row = RowToUtf8(video_, kRun.row, gb_);
    return row.substr(kRun.start - 1);
  }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  LineEditor editor_{console_};
};

TEST_F(LineEditorTest, KeepsChineseCharactersWholeWhileEditing) {
  struct Case {
    std::string_view before;
    std::string_view keys;
    std::string_view after;  // from the mark before the run to the mark after it
    int cursor;
    int bells;
  } cases[] = {
      // A Chinese character over an ASCII one pushes the rest right; the last cell falls off.
      {"abcdefgh", "<Right>信<Enter>", "Aa信cdefg Z", 13, 0},
      // An ASCII character over a Chinese one pulls the rest left and blanks the last cell.
      {"a信cdefg", "<Right>x<Enter>", "Aaxcdefg  Z", 12, 0},
      {"a信cdefg", "信文<Enter>", "A信文cdef Z", 14, 0},
      // Backspace after a Chinese character removes both its cells and pulls the rest two left.
      {"a信cdefg", "<Right><Right><BS><Enter>", "Aacdefg   Z", 11, 0},
      {"a信cdefg", "<Right><Right><Right><Left><Left><Enter>", "Aa信cdefg Z", 11, 0},
      // Typing fills the eight cells of the run; past it the keys beep and nothing changes.
      {"", "12345678", "A12345678 Z", 18, 0},
      {"", "12345678x<Left>", "A12345678 Z", 17, 1},
      {"", "1234567信<Right><Right>", "A1234567  Z", 18, 2},
      {"", "12345678<BS>", "A1234567  Z", 17, 0},
      {"ab", "<Left><BS><C-h><Tab><F6><Enter>", "Aab       Z", 10, 5},
  };
  for (const Case& c : cases) {
    Prepare(c.before);
    int bells = video_.bells();
    Type(c.keys);
    if (!std::string_view(c.keys).ends_with("<Enter>")) Type("<Enter>");
    EXPECT_EQ(editor_.EditLine(kRun, kEnterOnly), keys::kEnter) << c.keys;
    EXPECT_EQ(Run(), c.after) << c.keys;
    EXPECT_EQ(console_.GetCursor(), (ScreenPos{kRun.row, c.cursor})) << c.keys;
    EXPECT_EQ(video_.bells() - bells, c.bells) << c.keys;
  }
}

TEST_F(LineEditorTest, InsertModeDropsTheLastCellAndLastsIntoTheNextEditing) {
  Prepare("abcdefgh");
  Type("<Ins>xy<Enter>");
  editor_.EditLine(kRun, kEnterOnly);
  EXPECT_EQ(Run(), "Axyabcdef Z");
  EXPECT_TRUE(editor_.insertMode);
  Type("信<Enter>");
  editor_.EditLine(kRun, kEnterOnly);
  EXPECT_EQ(Run(), "A信xyabcd Z") << "still inserting; a pair cut at the end leaves no half";
  Prepare("abcdef信");
  Type("z<Ins>q<Enter>");
  editor_.EditLine(kRun, kEnterOnly);
  EXPECT_EQ(Run(), "Azqbcdef  Z") << "z inserted, then Insert flips back to overwriting";
  EXPECT_FALSE(editor_.insertMode);
}

TEST_F(LineEditorTest, EndsOnTheKeysOfItsListAndOnF1) {
  struct Case {
    std::string_view keys;
    ExitKeys exitKeys;
    uint16_t result;
    int bells;
  } cases[] = {
      {"<F3>", {keys::kF2, keys::kF3, keys::kF4, keys::kF5}, keys::kF3, 0},
      {"<Enter><F1>", {keys::kF2, keys::kF3, keys::kF4, keys::kF5}, keys::kF1, 1},
      {"<key:0000>", {keys::kF2, keys::kF3, keys::kF4, keys::kF5}, 0, 0},
      {"<F5><F1>", kEnterOnly, keys::kF1, 1},
  };
  for (const Case& c : cases) {
    Prepare("");
    int bells = video_.bells();
    Type(c.keys);
    EXPECT_EQ(editor_.EditLine(kRun, c.exitKeys), c.result) << c.keys;
    EXPECT_EQ(video_.bells() - bells, c.bells) << c.keys;
    EXPECT_EQ(keyboard_.remaining(), 0u) << c.keys;
  }
}

/// The keys of a script, with the cursor's shape noted whenever one is read.
class ShapeNotingKeyboard : public Keyboard {
 public:
  ShapeNotingKeyboard(ScriptKeyboard& keys, const CellVideo& video) : keys_(keys), video_(video) {}
  uint16_t ReadKey() override {
    blocks.push_back(IsBlockCursor(video_.cursor_shape()));
    return keys_.ReadKey();
  }
  std::optional<uint16_t> PeekKey() override { return keys_.PeekKey(); }
  uint8_t ShiftFlags() override { return keys_.ShiftFlags(); }

  std::vector<bool> blocks;  ///< For every key read: whether the cursor was a block.

 private:
  ScriptKeyboard& keys_;
  const CellVideo& video_;
};

TEST_F(LineEditorTest, TheCursorIsABlockWhileInsertingAndALineOtherwise) {
  struct Case {
    bool inserting;  // the mode when the editing starts
    std::string_view keys;
    std::vector<bool> blocks;
  } cases[] = {
      {false, "a<Ins>b<Ins>c<Enter>", {false, false, true, true, false, false}},
      {true, "x<Enter>", {true, true}},
      {true, "<Ins><F1>", {true, false}},
  };
  for (const Case& c : cases) {
    Prepare("");
    ShapeNotingKeyboard noting(keyboard_, video_);
    Console console(video_, noting);
    LineEditor editor(console);
    editor.insertMode = c.inserting;
    Type(c.keys);
    editor.EditLine(kRun, kEnterOnly);
    EXPECT_EQ(noting.blocks, c.blocks) << c.keys;
    EXPECT_EQ(video_.cursor_shape(), kLineCursor) << c.keys << ": a line after the editing";
  }
}

}  // namespace
}  // namespace xj
