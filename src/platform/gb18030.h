// GB18030 to Unicode, for the CSV files that spreadsheets write on a Chinese Windows: GBK (code
// page 936, Excel's own CSV there) and its extension GB18030, whose four-byte codes reach every
// character. The tables are generated from the system's iconv when the program is built.
#ifndef XJ_PLATFORM_GB18030_H_
#define XJ_PLATFORM_GB18030_H_

#include <cstddef>
#include <string_view>

namespace xj {

/// How many bytes the GB18030 character that starts with `b` takes: 1 for ASCII and for the
/// byte 0x80 (the euro sign of code page 936), 2 or 4 for the others (4 when `next` is a digit
/// 0x30 to 0x39), 0 for a byte that begins none.
size_t Gb18030Length(unsigned char b, unsigned char next);

/// Decodes one GB18030 character at `text[*pos]`, advancing `*pos` past it; returns U+FFFD and
/// sets `*bad` (when given) for bytes that are none, stepping over one byte. A character cut off
/// at the end of `text` is bad.
char32_t NextGb18030(std::string_view text, size_t* pos, bool* bad = nullptr);

}  // namespace xj

#endif  // XJ_PLATFORM_GB18030_H_
