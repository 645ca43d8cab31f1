// The byte classes of the program's text: how the rules relate.
#include "text/text_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace xj::text {
namespace {

TEST(TextBytes, ASymbolPairAndAGb2312CharacterNeverShareAFirstByte) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_FALSE(StartsSymbolPair(byte) && IsGb2312Byte(byte)) << b;
    // Every first byte the program's own rules know is one the text rule pairs too.
    if (StartsSymbolPair(byte) || IsGb2312Byte(byte) || StartsPrintModulePair(byte) ||
        StartsPrintedPair(byte)) {
      EXPECT_TRUE(StartsPair(byte)) << b;
    }
  }
  EXPECT_FALSE(StartsPrintedPair(kControlPrefix));
  EXPECT_FALSE(StartsPrintModulePair(kControlPrefix));
}

}  // namespace
}  // namespace xj::text
