#include "print/parameter_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

class ParameterGridTest : public testing::Test {
 protected:
  void SetUp() override { DrawScreenText(console_, lists_.attributes(), lists_.ParameterTable()); }
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  /// The cells of a field as the screen shows them.
  std::string Shown(int index) {
    ParameterField field = FieldOf(index);
    std::string cells;
    for (int d = 0; d < field.width; ++d) {
      cells.push_back(static_cast<char>(video_.At({field.cells.row, field.cells.col + d}).ch));
    }
    return cells;
  }
  /// The digit cells of a field's record.
  std::string Recorded(int index) {
    return std::string(reinterpret_cast<const char*>(lists_.FieldDigits(index)),
                       FieldOf(index).width);
  }
  /// Writes a field's cells as the user would have typed them.
  void Show(int index, std::string_view cells) {
    ParameterField field = FieldOf(index);
    for (int d = 0; d < field.width; ++d) {
      video_.At({field.cells.row, field.cells.col + d}).ch = static_cast<uint8_t>(cells[d]);
    }
  }
  bool ErrorShown() {
    return RowToUtf8(video_, 8, gb_).find("参数设置中有错！") != std::string::npos;
  }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  ScreenLists lists_;
  ParameterGrid grid_{console_, lists_};
};

/// The value a field has after a turn: the turn's when it took the values, else the one before.
uint16_t ValueAfter(const GridTurn& turn, int field) {
  return turn.values ? (*turn.values)[field] : PrintParameters().values[field];
}

TEST_F(ParameterGridTest, KeysMoveOverTheFieldsAndDigitsGoIntoTheirCells) {
  struct Case {
    std::string_view keys;
    uint16_t result;
    int field;               // the field looked at
    std::string_view shown;  // its cells afterwards
    uint16_t value;          // its value afterwards in the parameters
    int bells;
    bool error;  // the error message on row 8
  } cases[] = {
      // The old second digit stays: 7 over 66 gives 76, which the check refuses.
      {"7<Right><F2><F1>", keys::kF1, kPL, "76", 66, 1, true},
      {"5<F4>", keys::kF4, kPL, "56", 56, 0, false},
      // Enter after one digit right-aligns it: 9 in PW becomes two spaces and 9.
      {"<Enter><Enter><Enter><Enter><Enter>9<Enter><F2><F1>", keys::kF1, kPW, "  9", 80, 1, true},
      {"<Enter><Enter><Enter><Enter><Enter><Enter><Enter>12<Enter><F2>", keys::kF2, kPC, " 12", 12,
       0, false},
      // Enter after Right with nothing typed right-aligns the field's first cell.
      {"<Right><Enter><F3><F1>", keys::kF1, kPL, " 6", 66, 1, true},
      {"<Enter>3<F3><F1>", keys::kF1, kMT, "30", 0, 1, true},
      {"<Down>12<F5>", keys::kF5, kMB, "12", 12, 0, false},
      // Left on the first cell of field 0 goes to field 12; Right on its last cell to field 0.
      {"<Left>1<F2>", keys::kF2, kFooterLine, "16", 16, 0, false},
      {"<Left><Right><Right>5<F2>", keys::kF2, kPL, "56", 56, 0, false},
      // Up on fields 0 and 1 and Down on fields 11 and 12 beep.
      {"<Up><Right><Right><Up>1<F2>", keys::kF2, kMT, "10", 10, 2, false},
      {"<Left><Down><Left><Down>4<F2>", keys::kF2, kFooterColumn, "45", 45, 2, false},
      {"<Down><Down><Down><Down><Down><Down>2<F2>", keys::kF2, kFooterLine, "26", 26, 0, false},
      {"x信<F6><Tab>1<F1>", keys::kF1, kPL, "16", 66, 4, false},
  };
  for (const Case& c : cases) {
    video_ = CellVideo();
    ScreenLists lists;
    ParameterGrid grid{console_, lists};
    DrawScreenText(console_, lists.attributes(), lists.ParameterTable());
    int bells = video_.bells();
    Type(c.keys);
    GridTurn turn = grid.ParameterGridPanel();
    EXPECT_EQ(turn.key, c.result) << c.keys;
    EXPECT_EQ(Shown(c.field), c.shown) << c.keys;
    EXPECT_EQ(ValueAfter(turn, c.field), c.value) << c.keys;
    EXPECT_EQ(video_.bells() - bells, c.bells) << c.keys;
    EXPECT_EQ(ErrorShown(), c.error) << c.keys;
    EXPECT_EQ(keyboard_.remaining(), 0u) << c.keys;
  }
}

TEST_F(ParameterGridTest, TheCheckHoldsItsBoundsInOrderAndLeavesTheOthersAlone) {
  struct Case {
    int field;
    std::string_view cells;
    bool passes;
  } cases[] = {
      {kPL, "39", false},        {kPL, "40", true},         {kPL, "72", true},
      {kPL, "73", false},        {kMT, "10", true},         {kMT, "11", false},
      {kMB, "20", true},         {kMB, "21", false},        {kPW, " 79", false},
      {kPW, "181", true},        {kPW, "182", false},       {kML, "11", false},
      {kMR, "10", true},         {kMR, "11", false},        {kPC, "  0", false},
      {kPC, "  1", true},        {kPC, "181", true},        {kPC, "182", false},
      {kLS, "99", true},         {kHeaderLine, "99", true}, {kPageNumberLine, " 0", true},
      {kFooterLine, "99", true}, {kPL, "6x", false},        {kPW, "8 0", true},
  };
  for (const Case& c : cases) {
    video_ = CellVideo();
    ScreenLists lists;
    ParameterGrid grid{console_, lists};
    DrawScreenText(console_, lists.attributes(), lists.ParameterTable());
    Show(c.field, c.cells);
    EXPECT_EQ(grid.ValidateParameters().passed, c.passes) << c.field << " '" << c.cells << "'";
    EXPECT_EQ(ErrorShown(), !c.passes) << c.field << " '" << c.cells << "'";
    EXPECT_EQ(
        std::string_view(reinterpret_cast<const char*>(lists.FieldDigits(c.field)), c.cells.size()),
        c.cells)
        << "the check refreshes the records first";
  }
}

TEST_F(ParameterGridTest, TheCheckGivesTheDerivedBytesItGotToAndFieldValuesReadTheScreen) {
  Show(kPL, "70");
  Show(kMB, " 9");
  Show(kPW, "150");
  Show(kML, " 7");
  Show(kMR, "10");
  ParameterCheck check = grid_.ValidateParameters();
  ASSERT_TRUE(check.passed);
  EXPECT_EQ(check.derived.bodyEnd, 62);
  EXPECT_EQ(check.derived.textWidth, 133);
  // A check that fails at the paper width has passed the page length and the bottom margin.
  Show(kPW, " 79");
  check = grid_.ValidateParameters();
  EXPECT_FALSE(check.passed);
  EXPECT_EQ(check.derived.bodyEnd, 62);
  EXPECT_EQ(check.derived.textWidth, std::nullopt);
  Show(kPL, "39");
  EXPECT_EQ(grid_.ValidateParameters().derived.bodyEnd, std::nullopt);
  struct Case {
    std::string_view cells;
    uint16_t value;
  } cases[] = {{"8 0", 80}, {" 8 ", 8}, {"   ", 0}, {"1a1", 0}, {"007", 7}};
  for (const Case& c : cases) {
    Show(kPW, c.cells);
    EXPECT_EQ(grid_.FieldValue(kPW), c.value) << c.cells;
  }
}

TEST_F(ParameterGridTest, F1LeavesTheRecordsAndValuesAsTheyWere) {
  Type("55<Down>3<F1>");
  GridTurn turn = grid_.ParameterGridPanel();
  EXPECT_EQ(turn.key, keys::kF1);
  EXPECT_EQ(Shown(kPL), "55");
  EXPECT_EQ(Shown(kML), "30");
  EXPECT_EQ(Recorded(kPL), "66");
  EXPECT_EQ(Recorded(kML), " 0");
  EXPECT_FALSE(turn.values);
  EXPECT_EQ(turn.derived.bodyEnd, std::nullopt) << "nothing was checked";
}

TEST_F(ParameterGridTest, F1AfterAFailedCheckKeepsTheDerivedBytesTheCheckGotTo) {
  // Page length 70, then a paper width of 79, refused after the page length passed.
  Type("70<Enter><Enter><Enter><Enter>79<Enter><F2><F1>");
  GridTurn turn = grid_.ParameterGridPanel();
  EXPECT_EQ(turn.key, keys::kF1);
  EXPECT_FALSE(turn.values);
  EXPECT_EQ(turn.derived.bodyEnd, 70 - 14 + 1);
  EXPECT_EQ(turn.derived.textWidth, std::nullopt);
}

TEST_F(ParameterGridTest, AFailedCheckKeepsTheMessageUntilAGoodOneAndDropsItsKey) {
  Type("39<F3>");  // refused: the key is dropped and editing starts again at field 0
  Type("45<F4>");
  GridTurn turn = grid_.ParameterGridPanel();
  EXPECT_EQ(turn.key, keys::kF4);
  EXPECT_FALSE(ErrorShown()) << "a good check clears row 8";
  ASSERT_TRUE(turn.values);
  EXPECT_EQ((*turn.values)[kPL], 45);
  EXPECT_EQ(Recorded(kPL), "45");
  EXPECT_EQ(turn.derived.bodyEnd, 45 - 14 + 1);
}

}  // namespace
}  // namespace xj
