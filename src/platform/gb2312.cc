// GB2312 to Unicode and back over the generated tables, and the program's symbol codes for rows 1
// and 3.
#include "platform/gb2312.h"

#include <array>

namespace xj {

namespace {

constexpr char32_t kFrameGlyphs[6] = {U'┌', U'┐', U'└', U'┘', U'│', U'─'};

constexpr int kRowCount = 94;

#include "gb2312_tables.inc"

// Decode indexes the table as one flat array of 94 * 94 = 8836 cells, so a table of another size
// must not compile.
static_assert(kDecodeTable.size() == kRowCount * kRowCount);

// Characters that input methods and UTF-8 editors give where the system's GB2312 table has a
// close relative: GB2312's dash 0xA1AA and middle dot 0xA1A4 are U+2015 and U+30FB there, while
// Chinese text usually carries U+2014 and U+00B7 for them. Either spelling is taken when the
// table lacks the other.
struct Spelling {
  char32_t typed;
  char32_t table;
};
constexpr Spelling kSpellings[] = {{U'\u2014', U'\u2015'}, {U'\u00B7', U'\u30FB'}};

}  // namespace

// Trails 0x40 to 0x7E are columns 1 to 63 and 0x80 to 0x9E are columns 64 to 94, with 0x7F left
// out. For 0x8180 the column is 0x80 - 0x40 = 64, giving 0xA1E0.
uint16_t SymbolCodeToGb2312(uint16_t code) {
  uint8_t lead = code >> 8;
  uint8_t trail = code & 0xFF;
  if (lead != 0x81 && lead != 0x82) return 0;
  int col;
  if (trail >= 0x40 && trail <= 0x7E) {
    col = trail - 0x40 + 1;
  } else if (trail >= 0x80 && trail <= 0x9E) {
    col = trail - 0x40;
  } else {
    return 0;
  }
  uint8_t row_byte = lead == 0x81 ? 0xA1 : 0xA3;
  return static_cast<uint16_t>(row_byte << 8 | (0xA0 + col));
}

uint16_t Gb2312ToSymbolCode(uint16_t code) {
  uint8_t lead = code >> 8;
  uint8_t trail = code & 0xFF;
  if ((lead != 0xA1 && lead != 0xA3) || trail < 0xA1 || trail > 0xFE) return 0;
  int col = trail - 0xA0;
  // From column 64 on the trail is one higher, to step over 0x7F: column 63 gives 0x7E and column
  // 64 gives 0x80.
  uint8_t out_trail = static_cast<uint8_t>(col <= 63 ? 0x40 + col - 1 : 0x40 + col);
  return static_cast<uint16_t>((lead == 0xA1 ? 0x81 : 0x82) << 8 | out_trail);
}

char32_t FrameGlyph(uint8_t byte) { return byte >= 1 && byte <= 6 ? kFrameGlyphs[byte - 1] : 0; }

// The code point is not checked, so the caller must not pass surrogates or values above U+10FFFF.
// U+4FE1 becomes 0xE4 0xBF 0xA1.
void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | cp >> 12));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | cp >> 18));
    out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// `*pos` must be inside the text on entry. A failure steps over one byte only, so a caller's loop
// still moves on and can pick up at the next valid character.
char32_t NextUtf8(std::string_view text, size_t* pos, bool* bad) {
  auto fail = [&]() {
    if (bad) *bad = true;
    ++*pos;
    return U'\uFFFD';
  };
  if (bad) *bad = false;
  uint8_t b0 = static_cast<uint8_t>(text[*pos]);
  int extra;
  char32_t cp;
  if (b0 < 0x80) {
    ++*pos;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return fail();
  }
  // The last continuation byte sits at `*pos + extra` and must exist before the loop reads it.
  if (*pos + extra >= text.size()) return fail();
  for (int i = 1; i <= extra; ++i) {
    uint8_t b = static_cast<uint8_t>(text[*pos + i]);
    if ((b & 0xC0) != 0x80) return fail();
    cp = cp << 6 | (b & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and values beyond Unicode: 0xC0 0x80 decodes to 0, below
  // the minimum 0x80 for two bytes.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail();
  *pos += extra + 1;
  return cp;
}

bool Gb2312::ok() const { return !kEncodePages.empty(); }

char32_t Gb2312::Decode(uint8_t lead, uint8_t trail) const {
  uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
  // Symbol codes are turned into plain pairs first, so 0x8142 and 0xA1A3 reach the same cell.
  // Without this, lead 0x81 would give a negative row and no character.
  if (uint16_t plain = SymbolCodeToGb2312(code)) code = plain;
  int r = (code >> 8) - 0xA1;
  int c = (code & 0xFF) - 0xA1;
  if (r < 0 || r >= kRowCount || c < 0 || c >= kRowCount) return 0;
  return kDecodeTable[r * kRowCount + c];
}

uint16_t Gb2312::Encode(char32_t cp) const {
  if (cp > 0xFFFF) return 0;
  // Page numbers are stored from 1, as 0 marks a high byte under which no character has a pair.
  const uint8_t page = kEncodePageOf[cp >> 8];
  return page == 0 ? 0 : kEncodePages[page - 1][cp & 0xFF];
}

uint16_t Gb2312::EncodeText(char32_t cp) const {
  uint16_t code = Encode(cp);
  for (const Spelling& s : kSpellings) {
    // The other spelling is tried only when the character has no pair of its own, so a direct
    // match wins.
    if (code != 0) break;
    if (s.typed == cp) code = Encode(s.table);
    if (s.table == cp) code = Encode(s.typed);
  }
  // A missing character has code 0, which has no symbol code either, so 0 is still returned for
  // it.
  if (uint16_t symbol = Gb2312ToSymbolCode(code)) return symbol;
  return code;
}

std::string Gb2312::ToUtf8(std::string_view bytes) const {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    char32_t cp = i + 1 < bytes.size() ? Decode(b, static_cast<uint8_t>(bytes[i + 1])) : 0;
    if (cp == 0) {
      // Only one byte is consumed here, so the byte after a bad lead is read afresh: 0xFF followed
      // by 'A' gives "?A".
      out.push_back('?');
      continue;
    }
    AppendUtf8(&out, cp);
    ++i;
  }
  return out;
}

// Appends to `out` without clearing it, and a failure leaves what was converted so far: "x"
// remains when the second character is missing.
bool Gb2312::FromUtf8(std::string_view utf8, std::string* out) const {
  size_t pos = 0;
  while (pos < utf8.size()) {
    bool bad = false;
    char32_t cp = NextUtf8(utf8, &pos, &bad);
    if (bad) return false;
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
      continue;
    }
    uint16_t code = Encode(cp);
    if (code == 0) return false;
    out->push_back(static_cast<char>(code >> 8));
    out->push_back(static_cast<char>(code & 0xFF));
  }
  return true;
}

}  // namespace xj
