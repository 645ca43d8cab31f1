#include "platform/gb18030.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gb2312.h"

namespace xj {
namespace {

TEST(Gb18030, DecodesOneTwoAndFourByteCodes) {
  struct Case {
    std::string_view bytes;
    char32_t cp;
    size_t length;
  } cases[] = {
      {"A", U'A', 1},
      {"\x80", U'€', 1},       // code page 936's euro sign, as Excel writes it
      {"\xD6\xD0", U'中', 2},  // GB2312's part
      {"\xE9\x46", U'镕', 2},  // GBK's part
      {"\x86\xB4", U'喆', 2},
      {"\x81\x30\x81\x30", 0x80, 4},      // the first four-byte code
      {"\x95\x34\xB2\x35", 0x20BB7, 4},   // 𠮷, beyond the basic plane
      {"\xE3\x32\x9A\x35", 0x10FFFF, 4},  // the last character
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    bool bad = true;
    EXPECT_EQ(NextGb18030(c.bytes, &pos, &bad), c.cp)
        << testing::PrintToString(std::string(c.bytes));
    EXPECT_FALSE(bad);
    EXPECT_EQ(pos, c.length);
    EXPECT_EQ(Gb18030Length(static_cast<unsigned char>(c.bytes[0]),
                            c.length > 1 ? static_cast<unsigned char>(c.bytes[1]) : 0),
              c.length);
  }
}

TEST(Gb18030, FlagsBytesThatAreNoCharacterAndStepsOverOne) {
  for (std::string_view bytes : {"\xFF", "\xD6", "\xD6\x7F", "\xD6\x20", "\x81\x30\x81",
                                 "\x81\x30\x20\x30", "\xE3\x32\x9A\x36", "\xFE\x39\xFE\x39"}) {
    size_t pos = 0;
    bool bad = false;
    EXPECT_EQ(NextGb18030(bytes, &pos, &bad), U'\uFFFD')
        << testing::PrintToString(std::string(bytes));
    EXPECT_TRUE(bad);
    EXPECT_EQ(pos, 1u);
  }
}

// GBK's dash and middle dot are U+2014 and U+00B7 where the GB2312 table has U+2015 and U+30FB;
// the program's text takes either spelling for the same code.
TEST(Gb18030, GivesEveryGb2312PairACharacterThatConvertsBackToIt) {
  Gb2312 gb;
  int pairs = 0;
  for (int lead = 0xA1; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char32_t cp = gb.Decode(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (cp == 0) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      size_t pos = 0;
      const char32_t gbk = NextGb18030(std::string_view(bytes, 2), &pos);
      ASSERT_EQ(gb.EncodeText(gbk), gb.EncodeText(cp)) << std::hex << lead << trail;
      ++pairs;
    }
  }
  EXPECT_GT(pairs, 7000);
}

}  // namespace
}  // namespace xj
