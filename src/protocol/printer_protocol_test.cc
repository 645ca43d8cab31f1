/*
 * Tests both lookups of the printer-mode table, by code and by letter, with values inside the
 * range and just outside it.
 */
#include "protocol/printer_protocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace xj {
namespace {

TEST(PrinterProtocol, TheCodesInTheModeRangeThatSelectNoModeAreTheLineEndsAndDataLinkEscape) {
  // A line feed or carriage return after a prefix must still end its line.
  std::vector<int> without_mode;
  for (int code = kFirstModeCode; code <= kLastModeCode; ++code) {
    if (FindPrinterMode(static_cast<uint8_t>(code)) == nullptr) without_mode.push_back(code);
  }
  // The range holds 19 codes and the table 16 rows, which leaves these three.
  EXPECT_EQ(without_mode, (std::vector<int>{0x0A, 0x0D, 0x10}));
  EXPECT_EQ(FindPrinterMode(kFirstModeCode - 1), nullptr) << "an attribute code";
  EXPECT_FALSE(InPrinterModeRange(kLastModeCode + 1));
}

TEST(PrinterProtocol, EachModeIsFoundByItsCodeAndByTheLetterOfItsCommand) {
  for (const PrinterMode& mode : kPrinterModeTable) {
    SCOPED_TRACE(static_cast<char>(mode.letter));
    // Compares addresses: lookups return the first match, so a code or letter used twice fails at
    // its second row.
    EXPECT_EQ(FindPrinterMode(mode.code), &mode);
    EXPECT_EQ(FindModeOfLetter(mode.letter), &mode);
  }
  // '@' and 'Q' lie just outside 'A' to 'P'; case counts.
  for (uint8_t letter : {uint8_t{'a'}, uint8_t{'Q'}, uint8_t{'@'}, uint8_t{0}}) {
    EXPECT_EQ(FindModeOfLetter(letter), nullptr) << static_cast<int>(letter);
  }
  EXPECT_FALSE(TakesTwoLines(FindModeOfLetter(kStartModeLetter)));
  EXPECT_FALSE(TakesTwoLines(nullptr));
}

}  // namespace
}  // namespace xj
