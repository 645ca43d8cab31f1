// The GB2312 display mapping: GB2312 pairs to Unicode and back (tables generated from the
// system's iconv when the program is built, looked up directly in both directions), the program's
// own codes 0x8140 to 0x829E for the full-width symbols of GB2312 rows 1 and 3, and the glyphs of
// the frame bytes 0x01 to 0x06.
#ifndef XJ_PLATFORM_GB2312_H_
#define XJ_PLATFORM_GB2312_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace xj {

/// The GB2312 pair (0xA1xx or 0xA3xx) that a symbol code 0x81xx or 0x82xx stands for, or 0.
uint16_t SymbolCodeToGb2312(uint16_t code);
/// The symbol code (0x81xx or 0x82xx) of a GB2312 pair of row 1 or 3, or 0 for other pairs.
uint16_t Gb2312ToSymbolCode(uint16_t code);
/// The box-drawing character shown for a frame byte 0x01 to 0x06, or 0 for other bytes.
char32_t FrameGlyph(uint8_t byte);

/// Appends a code point to a UTF-8 string.
void AppendUtf8(std::string* out, char32_t cp);
/// Decodes one UTF-8 character at `text[*pos]`, advancing `*pos`; returns U+FFFD for a bad one
/// and sets `*bad` when given.
char32_t NextUtf8(std::string_view text, size_t* pos, bool* bad = nullptr);

/// GB2312 to Unicode and back.
class Gb2312 {
 public:
  /// The mapping over the built-in tables.
  Gb2312() = default;
  /// Whether the tables hold GB2312: always, as a build without them fails; kept for the
  /// callers that would report a missing mapping.
  bool ok() const;
  /// The character a pair stands for, the symbol codes included, or 0 when it stands for none.
  char32_t Decode(uint8_t lead, uint8_t trail) const;
  /// The plain GB2312 pair of a character (lead byte high), or 0 when GB2312 lacks it.
  uint16_t Encode(char32_t cp) const;
  /// The pair the program's texts use, for typed keys and converted files alike: like `Encode`,
  /// but the full-width symbols of rows 1 and 3 get their 0x81xx / 0x82xx symbol codes, and the
  /// dash and middle dot are taken in both of their usual spellings (U+2014 / U+2015, U+00B7 /
  /// U+30FB).
  uint16_t EncodeText(char32_t cp) const;
  /// Converts GB2312 text with ASCII to UTF-8; a byte or pair that stands for nothing gives '?'.
  std::string ToUtf8(std::string_view bytes) const;
  /// Converts UTF-8 to plain GB2312; returns false when a character is missing from GB2312.
  bool FromUtf8(std::string_view utf8, std::string* out) const;
};

}  // namespace xj

#endif  // XJ_PLATFORM_GB2312_H_
