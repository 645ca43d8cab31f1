// The line-break search for re-flowed paragraphs: where the first line of a pending text ends
// under the Chinese line-breaking rules, and the fillers that justify it to its width.
#ifndef XJ_TEXT_LINE_BREAK_H_
#define XJ_TEXT_LINE_BREAK_H_

#include <cstdint>

namespace xj {

/// Where `FindLineBreak` cut the text.
struct LineBreak {
  int lineEnd = 0;  ///< Index of the line's last byte.
  int textEnd = 0;  ///< Index of the text's last byte after the fillers were inserted.
};

/// Finds the end of the first line of t[0] … t[last] for a width, inserting 0x00 fillers into
/// the line to justify it; the rest of the text follows the line directly. The buffer must have
/// room for `width` more bytes behind the text, and the text holds no 0x00 byte. A text of at
/// most `width` + 1 bytes is the line whole. Every line takes at least the text's first
/// character, even for widths of 0 and 1, and never ends inside a two-byte character.
LineBreak FindLineBreak(uint8_t* t, int last, int width);

}  // namespace xj

#endif  // XJ_TEXT_LINE_BREAK_H_
