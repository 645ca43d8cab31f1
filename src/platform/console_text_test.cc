#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xj {
namespace {

TEST(Utf8Pieces, ACharacterCutBetweenPiecesComesWhole) {
  const std::string text = "镕 (U+9555) 信件处理 a😀b";
  const std::u16string whole = u"镕 (U+9555) 信件处理 a😀b";
  // Every way of cutting the text in two, and in pieces of one byte.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8Pieces pieces;
    std::u16string out;
    pieces.Take(std::string_view(text).substr(0, cut), &out);
    pieces.Take(std::string_view(text).substr(cut), &out);
    pieces.Finish(&out);
    EXPECT_EQ(out, whole) << "cut at " << cut;
  }
  Utf8Pieces pieces;
  std::u16string out;
  for (char c : text) pieces.Take(std::string_view(&c, 1), &out);
  pieces.Finish(&out);
  EXPECT_EQ(out, whole);
}

TEST(Utf8Pieces, MalformedBytesAndAnUnfinishedEndBecomeReplacements) {
  struct Case {
    std::vector<std::string> pieces;
    std::u16string out;
  } cases[] = {
      {{"a\xFF", "b"}, u"a\uFFFDb"},                // a byte that starts nothing
      {{"\xE4\xBF", "x"}, u"\uFFFD\uFFFDx"},        // a character whose rest never comes: each byte
      {{"ok\xE4\xBF"}, u"ok\uFFFD\uFFFD"},          // unfinished at the end
      {{"\xD0\xC5"}, u"\uFFFD\uFFFD"},              // GB2312 bytes, which are no UTF-8
      {{"line\r\n", "next\n"}, u"line\r\nnext\n"},  // line ends as they are
  };
  for (const Case& c : cases) {
    Utf8Pieces pieces;
    std::u16string out;
    for (const std::string& piece : c.pieces) pieces.Take(piece, &out);
    pieces.Finish(&out);
    EXPECT_EQ(out, c.out) << c.pieces[0];
  }
}

}  // namespace
}  // namespace xj
