/*
 * Checks the GB2312 mapping in both directions, first for the symbol codes alone, then for single
 * characters, whole strings and malformed UTF-8. Fixed pairs pin the edges of the symbol rows, and
 * a sweep over the lead and trail bytes checks that decoding and encoding undo each other. The
 * plain and the symbol form of a character are kept apart throughout, because Encode and
 * EncodeText give different pairs for the same one.
 */
#include "platform/gb2312.h"

#include <gtest/gtest.h>

#include "text/text_bytes.h"

namespace xj {
namespace {

TEST(SymbolCodes, StandForRowsOneAndThreeWith7FSkipped) {
  struct Case {
    uint16_t symbol;
    uint16_t gb2312;
  } cases[] = {
      {0x8140, 0xA1A1},  // full-width space, row 1 column 1
      {0x8142, 0xA1A3},  // 。
      {0x817E, 0xA1DF},  // column 63
      {0x8180, 0xA1E0},  // column 64: 0x7F is skipped
      {0x8187, 0xA1E7},  // ＄
      {0x819E, 0xA1FE},  // column 94
      {0x824B, 0xA3AC},  // ，
      {0x829D, 0xA3FD},  // ｝
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SymbolCodeToGb2312(c.symbol), c.gb2312) << std::hex << c.symbol;
    EXPECT_EQ(Gb2312ToSymbolCode(c.gb2312), c.symbol) << std::hex << c.gb2312;
  }
  // The codes refused here are the gap at 0x7F, the trail just after column 94, and a lead beyond
  // the two symbol rows.
  EXPECT_EQ(SymbolCodeToGb2312(0x817F), 0);
  EXPECT_EQ(SymbolCodeToGb2312(0x819F), 0);
  EXPECT_EQ(SymbolCodeToGb2312(0x8340), 0);
  EXPECT_EQ(Gb2312ToSymbolCode(0xB0A1), 0);
}

TEST(Gb2312, DecodesPlainPairsAndSymbolCodes) {
  Gb2312 gb;
  ASSERT_TRUE(gb.ok());
  EXPECT_EQ(gb.Decode(0xD0, 0xC5), U'信');
  EXPECT_EQ(gb.Decode(0x81, 0x42), U'。');
  EXPECT_EQ(gb.Decode(0xA1, 0xA3), U'。');
  EXPECT_EQ(gb.Decode(0x82, 0x4B), U'，');
  EXPECT_EQ(gb.Decode(0x81, 0x40), U'\u3000');
  EXPECT_EQ(gb.Decode(0x81, 0x7F), 0u);
  // Trail 0x41 lies below 0xA1, so the column would be negative and the pair stands for nothing.
  EXPECT_EQ(gb.Decode(0xA1, 0x41), 0u);
}

TEST(Gb2312, EncodesPlainAndTextForms) {
  Gb2312 gb;
  EXPECT_EQ(gb.Encode(U'信'), 0xD0C5);
  EXPECT_EQ(gb.Encode(U'，'), 0xA3AC);
  EXPECT_EQ(gb.EncodeText(U'，'), 0x824B);
  EXPECT_EQ(gb.EncodeText(U'。'), 0x8142);
  EXPECT_EQ(gb.EncodeText(U'\u3000'), 0x8140);
  EXPECT_EQ(gb.EncodeText(U'信'), 0xD0C5);
  EXPECT_EQ(gb.Encode(U'😀'), 0);
}

TEST(Gb2312, TheIdeographicSpaceTypedOrConvertedIsTheFullWidthBlank) {
  Gb2312 gb;
  const uint16_t pair = gb.EncodeText(U'\u3000');
  EXPECT_EQ(pair, text::kFullWidthBlank);
  EXPECT_TRUE(text::IsFullWidthBlank(static_cast<uint8_t>(pair >> 8), pair & 0xFF));
  EXPECT_EQ(gb.Decode(text::kFullWidthBlankLead, text::kFullWidthBlankTrail), U'\u3000');
  // The plain GB2312 pair of the same space is not the blank the master pass and the line
  // breaking see.
  const uint16_t plain = gb.Encode(U'\u3000');
  // Encode gives 0xA1A1 for this space and EncodeText gives 0x8140. Only the second counts as a
  // blank.
  EXPECT_FALSE(text::IsFullWidthBlank(static_cast<uint8_t>(plain >> 8), plain & 0xFF));
}

TEST(Gb2312, EveryPairRoundTrips) {
  Gb2312 gb;
  int pairs = 0;
  for (int lead = 0xA1; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      char32_t cp = gb.Decode(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (cp == 0) continue;
      ++pairs;
      // Comparing the pair itself also proves that no two pairs in the sweep share a character,
      // since Encode can return only one of them.
      ASSERT_EQ(gb.Encode(cp), lead << 8 | trail) << std::hex << lead << trail;
    }
  }
  // Pairs without a character are skipped, so a nearly empty table would pass the loop unnoticed
  // without this count.
  EXPECT_GT(pairs, 7000);
}

TEST(Utf8, ConvertsBothWaysAndRejectsMissingCharacters) {
  Gb2312 gb;
  std::string gbtext;
  ASSERT_TRUE(gb.FromUtf8("信件处理 A", &gbtext));
  EXPECT_EQ(gbtext, "\xD0\xC5\xBC\xFE\xB4\xA6\xC0\xED A");
  EXPECT_EQ(gb.ToUtf8(gbtext), "信件处理 A");
  std::string out;
  EXPECT_FALSE(gb.FromUtf8("x😀", &out));
  EXPECT_EQ(gb.ToUtf8("\xFF"), "?");
}

TEST(Utf8, NextUtf8FlagsMalformedSequences) {
  struct Case {
    std::string_view text;
    bool bad;
  } cases[] = {{"\xE4\xBF\xA1", false}, {"\xE4\xBF", true}, {"\xC0\x80", true},
               {"\xED\xA0\x80", true},  {"\x80", true},     {"z", false}};
  for (const Case& c : cases) {
    size_t pos = 0;
    bool bad = false;
    NextUtf8(c.text, &pos, &bad);
    EXPECT_EQ(bad, c.bad) << testing::PrintToString(std::string(c.text));
    // The position must move even after a bad sequence, or a loop over the text would never end.
    EXPECT_GT(pos, 0u);
  }
}

}  // namespace
}  // namespace xj
