// UTF-16 to and from UTF-8.
#include "platform/utf16.h"

#include "platform/gb2312.h"

namespace xj {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf16OfUtf8(std::string_view utf8) {
  std::u16string out;
  // UTF-16 never takes more units than UTF-8 takes bytes: a four-byte character becomes two units.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = NextUtf8(utf8, &pos);
    if (cp >= kFirstSupplementary) {
      // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
      // 0x200, give 0xDE00.
      const char32_t v = cp - kFirstSupplementary;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// 0 in `*high` means that nothing is pending, so a caller starts with 0 and hands the same
// variable to each call.
char32_t JoinUtf16(char16_t unit, char16_t* high) {
  if (IsHighSurrogate(unit)) {
    *high = unit;
    return 0;
  }
  if (IsLowSurrogate(unit)) {
    if (*high == 0) return kReplacement;
    const char32_t cp = kFirstSupplementary + ((static_cast<char32_t>(*high) - 0xD800) << 10) +
                        (static_cast<char32_t>(unit) - 0xDC00);
    *high = 0;
    return cp;
  }
  *high = 0;
  return unit;
}

std::string Utf8OfUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  char16_t high = 0;
  for (char16_t unit : utf16) {
    // Checked before `JoinUtf16`, which drops a pending high surrogate silently; here it has to
    // leave a U+FFFD ahead of the next character.
    const bool lone_before = high != 0 && !IsLowSurrogate(unit);
    if (lone_before) {
      AppendUtf8(&out, kReplacement);
      high = 0;
    }
    const char32_t cp = JoinUtf16(unit, &high);
    if (cp != 0) AppendUtf8(&out, cp);
  }
  // A high surrogate at the very end has no next unit to reveal it.
  if (high != 0) AppendUtf8(&out, kReplacement);
  return out;
}

std::filesystem::path PathOfUtf8(std::string_view utf8) {
  // From a char8_t string the path takes the bytes as UTF-8; from plain char, Windows would read
  // them in its narrow code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

#ifdef _WIN32
std::wstring WideOfUtf8(std::string_view utf8) {
  const std::u16string utf16 = Utf16OfUtf8(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8OfWide(std::wstring_view wide) {
  return Utf8OfUtf16(std::u16string(wide.begin(), wide.end()));
}
#endif

}  // namespace xj
