// UTF-16 to and from UTF-8, and the joining of surrogates as console events bring them.
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace xj {
namespace {

TEST(Utf16, RoundTripsEveryPlaneAndMendsWhatIsBroken) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    std::string back;  // what UTF-8 comes back
  };
  const Case kCases[] = {
      {"A.TXT", u"A.TXT", "A.TXT"},
      {"信件\\A.TXT", u"信件\\A.TXT", "信件\\A.TXT"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},  // beyond U+FFFF: a pair
      {"a\xFF"
       "b",
       u"a\uFFFDb",
       "a\xEF\xBF\xBD"
       "b"},  // a bad byte
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Utf16OfUtf8(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf8OfUtf16(c.utf16), c.back) << c.utf8;
  }
  // A surrogate without its other half becomes U+FFFD, and what follows it stays.
  EXPECT_EQ(Utf8OfUtf16(std::u16string{u'x', char16_t(0xD83D), u'y'}), "x\xEF\xBF\xBDy");
  EXPECT_EQ(Utf8OfUtf16(std::u16string{char16_t(0xDE00), u'y'}), "\xEF\xBF\xBDy");
  EXPECT_EQ(Utf8OfUtf16(std::u16string{u'x', char16_t(0xD83D)}), "x\xEF\xBF\xBD");
}

TEST(Utf16, JoinsSurrogatesOneUnitAtATime) {
  char16_t high = 0;
  EXPECT_EQ(JoinUtf16(u'信', &high), U'信');
  EXPECT_EQ(JoinUtf16(0xD83D, &high), 0u) << "waits for the low half";
  EXPECT_EQ(JoinUtf16(0xDE00, &high), U'\U0001F600');
  EXPECT_EQ(high, 0);
  EXPECT_EQ(JoinUtf16(0xDE00, &high), 0xFFFDu) << "a low half alone";
  EXPECT_EQ(JoinUtf16(0xD83D, &high), 0u);
  EXPECT_EQ(JoinUtf16(u'a', &high), U'a') << "a high half that no low one follows is dropped";
}

TEST(Utf16, PathsOfUtf8NamesKeepTheirCharacters) {
  const std::string name = "信件/LETTER.001";
  EXPECT_EQ(Utf8OfPath(PathOfUtf8(name)), name);
  EXPECT_EQ(Utf8OfPath(PathOfUtf8(name).filename()), "LETTER.001");
}

}  // namespace
}  // namespace xj
