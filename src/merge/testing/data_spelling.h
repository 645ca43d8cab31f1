// The spelling that tests of data files use to write control bytes and GB2312 characters
// readably in a UTF-8 source file.
#ifndef XJ_MERGE_TESTING_DATA_SPELLING_H_
#define XJ_MERGE_TESTING_DATA_SPELLING_H_

#include <string>
#include <string_view>

namespace xj::testing_support {

/// Turns spelled text into bytes: ↵ CR LF, ␍ a lone CR, ␠ a blank, ^Z the byte 0x1A, 张 and 三
/// GB2312 characters, ¿ a lone lead byte; every other byte stands for itself.
inline std::string Spell(std::string_view text) {
  struct Glyph {
    std::string_view glyph;
    std::string_view bytes;
  };
  constexpr Glyph kGlyphs[] = {{"↵", "\r\n"},      {"␍", "\r"},        {"␠", " "},   {"^Z", "\x1A"},
                               {"张", "\xD5\xC5"}, {"三", "\xC8\xFD"}, {"¿", "\xB0"}};
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    bool spelled = false;
    for (const Glyph& g : kGlyphs) {
      if (text.substr(i).starts_with(g.glyph)) {
        bytes += g.bytes;
        i += g.glyph.size();
        spelled = true;
        break;
      }
    }
    if (!spelled) bytes += text[i++];
  }
  return bytes;
}

}  // namespace xj::testing_support

#endif  // XJ_MERGE_TESTING_DATA_SPELLING_H_
