// Copy-file names from the master file's name and the copy counter.
#include "app/copy_names.h"

#include <gtest/gtest.h>

#include <string>

namespace xj {
namespace {

TEST(CopyNames, TheStemBeforeTheFirstDotAndTheCounterInHexadecimal) {
  const std::string a57(57, 'A');
  const std::string a58(58, 'A');
  struct Case {
    std::string master;
    uint16_t counter;
    bool printOnly;
    std::string name;
  } kCases[] = {
      {"LETTER.TXT", 1, false, "LETTER.001"},
      {"LETTER.TXT", 0x00A, false, "LETTER.00A"},
      {"LETTER.TXT", 0xFFF, false, "LETTER.FFF"},
      // Past three digits the counter gets as many as it needs.
      {"LETTER.TXT", 0x1000, false, "LETTER.1000"},
      {"LETTER.TXT", 0xFFFF, false, "LETTER.FFFF"},
      {"LETTER.TXT", 0, false, "LETTER.000"},
      // Copy way C: every copy is .000, whatever the counter.
      {"LETTER.TXT", 7, true, "LETTER.000"},
      {"LETTER.TXT", 0x1000, true, "LETTER.000"},
      {"LETTER", 2, false, "LETTER.002"},
      {"A.B.C", 3, false, "A.003"},
      {"C:\\WORK\\A.DOC", 1, false, "C:\\WORK\\A.001"},
      {".TXT", 1, false, ".001"},
      {"", 1, false, ".001"},
      {"\xD0\xC5\xBC\xFE.TXT", 0x2B, false, "\xD0\xC5\xBC\xFE.02B"},
      // The stem keeps 58 bytes, and a character that would straddle the 58th byte goes whole.
      {a58 + "BC.TXT", 1, false, a58 + ".001"},
      {a57 + "\xD0\xC5.TXT", 1, false, a57 + ".001"},
      {a57 + "B\xD0\xC5", 0xFFFF, false, a57 + "B.FFFF"},
      // A first byte at the stem's end takes no byte after it along.
      {"AB\xD0", 1, false, "AB\xD0.001"},
  };
  for (const Case& c : kCases) {
    CopyNameBuffer buffer;
    buffer.fill('#');
    EXPECT_EQ(FormDefaultCopyName(c.master, c.counter, c.printOnly, &buffer), c.name)
        << c.master << " " << c.counter << " " << c.printOnly;
    if (!c.printOnly) {
      CopyNameBuffer kept;
      EXPECT_EQ(KeptCopyName(c.master, c.counter, &kept), c.name) << "as copy way B names it";
    }
  }
}

TEST(CopyNames, TheKeptNameOfACopyOfWayCIsTheNameOfWayB) {
  CopyNameBuffer way_b;
  CopyNameBuffer kept;
  for (uint16_t counter : {uint16_t{1}, uint16_t{0x100}, uint16_t{0xFFF}, uint16_t{0x1001}}) {
    EXPECT_EQ(KeptCopyName("LETTER.TXT", counter, &kept),
              FormDefaultCopyName("LETTER.TXT", counter, false, &way_b));
    EXPECT_NE(KeptCopyName("LETTER.TXT", counter, &kept),
              FormDefaultCopyName("LETTER.TXT", counter, true, &way_b))
        << "never the name of way C, which the next copy writes over";
  }
}

}  // namespace
}  // namespace xj
