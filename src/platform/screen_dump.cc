// Screen and attribute dumps.
#include "platform/screen_dump.h"

#include <cstdio>

namespace xj {

char32_t SingleCellGlyph(uint8_t byte) {
  if (byte == 0x00) return U' ';
  // A zero from FrameGlyph lets the byte fall through to the ASCII test, so a byte it does map
  // never reaches that test.
  if (char32_t frame = FrameGlyph(byte)) return frame;
  if (byte >= 0x20 && byte < 0x7F) return byte;
  return U'?';
}

std::string RowToUtf8(const CellVideo& video, int row, const Gb2312& gb) {
  std::string out;
  for (int c = 0; c < kScreenCols; ++c) {
    const uint8_t b = video.At({row, c}).ch;
    switch (video.PartAt({row, c})) {
      case CellPart::kWhole:
        AppendUtf8(&out, SingleCellGlyph(b));
        break;
      case CellPart::kHalf:
        // Half a character, its other half written over, shows a blank.
        out.push_back(' ');
        break;
      // The kFirst case steps over its own second cell, so only a second half that no first half
      // led to arrives here; it still fills one column.
      case CellPart::kSecond:
        out.push_back('?');
        break;
      case CellPart::kFirst:
        // Reads column c + 1, so this relies on PartAt not reporting kFirst in the last column.
        if (char32_t cp = gb.Decode(b, video.At({row, c + 1}).ch)) {
          AppendUtf8(&out, cp);
        } else {
          // A pair that stands for no character still takes its two cells.
          out += "??";
        }
        // Together with the loop's own step this moves on two columns, past the second byte just
        // used.
        ++c;
        break;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string ScreenToUtf8(const CellVideo& video, const Gb2312& gb) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    out += RowToUtf8(video, r, gb);
    out.push_back('\n');
  }
  return out;
}

std::string AttributesToText(const CellVideo& video) {
  std::string out;
  // Two hex digits and the terminator fit, as the attribute is one byte.
  char hex[4];
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      std::snprintf(hex, sizeof hex, "%02x", video.At({r, c}).attr);
      if (c) out.push_back(' ');
      out += hex;
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace xj
