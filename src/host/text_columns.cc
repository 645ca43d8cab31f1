// Column widths of text.
#include "host/text_columns.h"

#include "platform/gb2312.h"

namespace xj {

namespace {

// Both ends belong to the range.
struct Range {
  char32_t first;
  char32_t last;
};

// The blocks of wide and full-width characters.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Everything outside the table counts as one column, even characters that take no room on a
// screen.
int Columns(char32_t cp) { return IsWideCharacter(cp) ? 2 : 1; }

}  // namespace

bool IsWideCharacter(char32_t cp) {
  for (const Range& r : kWide) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

int TextColumns(std::string_view utf8) {
  int columns = 0;
  size_t pos = 0;
  while (pos < utf8.size()) columns += Columns(NextUtf8(utf8, &pos));
  return columns;
}

std::string_view LeadingColumns(std::string_view utf8, int columns) {
  size_t pos = 0;
  int used = 0;
  while (pos < utf8.size()) {
    // Decoding moves a copy, so `pos` stays at the start of a character that no longer fits.
    size_t next = pos;
    int width = Columns(NextUtf8(utf8, &next));
    // Stops at the first character that is too wide, so the result can be a column short: `a` and
    // a wide character cut to 2 columns give just `a`.
    if (used + width > columns) break;
    used += width;
    pos = next;
  }
  return utf8.substr(0, pos);
}

std::string_view TrailingColumns(std::string_view utf8, int columns) {
  // The starts of the characters, walked back from the end.
  size_t start = utf8.size();
  int used = 0;
  while (start > 0) {
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) to the lead byte; from the end of
    // a three-byte character, `begin` moves back two more bytes.
    size_t begin = start - 1;
    while (begin > 0 && (static_cast<uint8_t>(utf8[begin]) & 0xC0) == 0x80) --begin;
    size_t pos = begin;
    int width = Columns(NextUtf8(utf8, &pos));
    if (used + width > columns) break;
    used += width;
    start = begin;
  }
  // The result is a view into the caller's bytes and lasts only as long as they do.
  return utf8.substr(start);
}

}  // namespace xj
