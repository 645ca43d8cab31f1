// The screen as text: the cells as the characters they show (the headless host's --dump-screen
// and the golden screens of the tests), and the attribute bytes (--dump-attrs).
#ifndef XJ_PLATFORM_SCREEN_DUMP_H_
#define XJ_PLATFORM_SCREEN_DUMP_H_

#include <string>

#include "platform/gb2312.h"
#include "platform/video.h"

namespace xj {

/// The character a single-byte cell shows: 0x00 and 0x20 as a space, the frame bytes as box
/// drawing, printable ASCII as itself, anything else as '?'.
char32_t SingleCellGlyph(uint8_t byte);

/// One row as UTF-8, as the screen shows it: a double-byte character as its one character, a
/// pair that stands for no character as "??", a cell that holds half a character (its other
/// half written over) as a blank, trailing blanks trimmed.
std::string RowToUtf8(const CellVideo& video, int row, const Gb2312& gb);

/// The 25 rows as UTF-8 lines, each ended by a newline.
std::string ScreenToUtf8(const CellVideo& video, const Gb2312& gb);

/// The 25 x 80 attribute bytes, one row a line, two hex digits each, separated by spaces.
std::string AttributesToText(const CellVideo& video);

}  // namespace xj

#endif  // XJ_PLATFORM_SCREEN_DUMP_H_
