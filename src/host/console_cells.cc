// The console's cells of the screen.
#include "host/console_cells.h"

#include "host/text_columns.h"
#include "platform/screen_dump.h"

namespace xj {

namespace {

/// The character as one UTF-16 unit: GB2312 has no character beyond U+FFFF.
char16_t Unit(char32_t cp) { return cp <= 0xFFFF ? static_cast<char16_t>(cp) : u'?'; }

constexpr char16_t kZeroWidthSpace = 0x200B;

/// The character of the second cell of `cp`.
char16_t SecondUnit(char32_t cp, SecondHalf second) {
  return second == SecondHalf::kZeroWidth ? kZeroWidthSpace : Unit(cp);
}

}  // namespace

ConsoleRow ConsoleRowOf(const CellVideo& video, int row, const Gb2312& gb, SecondHalf second) {
  ConsoleRow cells;
  for (int c = 0; c < kScreenCols; ++c) {
    const Cell& cell = video.At({row, c});
    ConsoleCell& out = cells[c];
    out.attributes = cell.attr;
    switch (video.PartAt({row, c})) {
      case CellPart::kWhole:
        out.ch = Unit(SingleCellGlyph(cell.ch));
        break;
      case CellPart::kHalf:
        out.ch = u' ';
        break;
      case CellPart::kSecond:
        // Only the second byte of a pair that stands for no character is reached on its own.
        out.ch = u'?';
        break;
      case CellPart::kFirst: {
        if (c + 1 >= kScreenCols) {
          out.ch = u'?';
          break;
        }
        const Cell& next = video.At({row, c + 1});
        const char32_t cp = gb.Decode(cell.ch, next.ch);
        if (cp == 0) {
          out.ch = u'?';
          break;
        }
        out.ch = Unit(cp);
        out.attributes |= kConsoleLeadingHalf;
        cells[c + 1] = {SecondUnit(cp, second),
                        static_cast<uint16_t>(next.attr | kConsoleTrailingHalf)};
        ++c;
        break;
      }
    }
  }
  return cells;
}

ConsoleRow ConsoleStatusRow(std::string_view text, SecondHalf second) {
  ConsoleRow cells;
  cells.fill({u' ', kConsoleStatusAttr});
  int c = 0;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = NextUtf8(text, &pos);
    const int width = IsWideCharacter(cp) ? 2 : 1;
    if (c + width > kScreenCols) break;
    if (width == 1) {
      cells[c] = {Unit(cp), kConsoleStatusAttr};
    } else {
      cells[c] = {Unit(cp), kConsoleStatusAttr | kConsoleLeadingHalf};
      cells[c + 1] = {SecondUnit(cp, second), kConsoleStatusAttr | kConsoleTrailingHalf};
    }
    c += width;
  }
  return cells;
}

}  // namespace xj
