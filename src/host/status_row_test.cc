/*
 * Pins the fitting of the status row, measured in screen columns and not in bytes. The counting
 * and cutting helpers come first, since the fitting rests on them. Whole rows at 80 columns
 * follow, and last the bare fitting at small widths that reach each of its branches.
 */
#include "host/status_row.h"

#include <gtest/gtest.h>

#include <string>

#include "host/text_columns.h"

namespace xj {
namespace {

TEST(TextColumns, WideCharactersTakeTwoColumns) {
  struct Case {
    std::string_view text;
    int columns;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"信件处理", 8}, {"，。", 4}, {"─≤№", 3}, {"a信b", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(TextColumns(c.text), c.columns) << c.text;
  // The wide character fills columns 2 and 3, so a cut at 2 drops it whole and the result is one
  // column short.
  EXPECT_EQ(LeadingColumns("a信b", 2), "a") << "never half a character";
  EXPECT_EQ(LeadingColumns("a信b", 3), "a信");
  EXPECT_EQ(TrailingColumns("a信b", 2), "b");
  EXPECT_EQ(TrailingColumns("a信b", 3), "信b");
}

TEST(StatusRow, ALongTargetLosesItsMiddleSoThatF1LeavesStays) {
  // This is 86 columns for a room of 47: after the dots 44 remain, 22 on each side, so 15 of the
  // q's stay on the left and 3 on the right.
  const std::string long_command = "|lp -d " + std::string(60, 'q') + " -o raw -o media=A4";
  struct Case {
    std::string target;
    std::string row;
  } cases[] = {
      {"LPT1.PRN", " 信件处理 | printer: LPT1.PRN | F1 leaves"},
      // Exactly 80 columns: kept whole.
      {std::string(47, 'x'), " 信件处理 | printer: " + std::string(47, 'x') + " | F1 leaves"},
      {std::string(48, 'x'), " 信件处理 | printer: " + std::string(22, 'x') + "..." +
                                 std::string(22, 'x') + " | F1 leaves"},
      {long_command,
       " 信件处理 | printer: |lp -d qqqqqqqqqqqqqqq...qqq -o raw -o media=A4 | F1 leaves"},
      // A Chinese name is cut between characters.
      {"/srv/打印/" + std::string(20, 'z') + "/信件处理打印机队列的一个很长的名字",
       " 信件处理 | printer: /srv/打印/zzzzzzzzzzzz...机队列的一个很长的名字 | F1 leaves"},
  };
  for (const Case& c : cases) {
    const std::string row = StatusRow(c.target, 80);
    EXPECT_EQ(row, c.row) << c.target;
    EXPECT_LE(TextColumns(row), 80) << row;
    EXPECT_TRUE(row.ends_with(" | F1 leaves")) << row;
  }
}

TEST(StatusRow, FitsTheMiddleIntoWhatIsLeft) {
  EXPECT_EQ(FitMiddle("<", "abcdefgh", ">", 10), "<abcdefgh>");
  EXPECT_EQ(FitMiddle("<", "abcdefghi", ">", 10), "<abc...hi>") << "the left side gets more";
  // Room is exactly the width of the dots, so nothing of the middle is kept.
  EXPECT_EQ(FitMiddle("<", "abcdefghi", ">", 5), "<...>");
  EXPECT_EQ(FitMiddle("<", "abcdefghi", ">", 3), "<.>");
  EXPECT_EQ(FitMiddle("<", "abcdefghi", ">", 1), "<>") << "head and tail stay whole";
}

}  // namespace
}  // namespace xj
