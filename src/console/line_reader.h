// The one line-reading core of the console: reads a line at the cursor into a prompt buffer,
// echoes it, rubs out the last character (also across the end of a screen row) and keeps GB2312
// characters whole. The prompt-line editor and `Console::ReadLine` are this core with their own
// rules.
#ifndef XJ_CONSOLE_LINE_READER_H_
#define XJ_CONSOLE_LINE_READER_H_

#include <cstdint>

#include "console/console.h"

namespace xj {

/// How a line ended.
enum class EditEnd { kEnter, kF1 };

/// Where the readers built on the core differ.
struct LineRules {
  bool f1Ends = false;            ///< F1 ends the line; otherwise it beeps as other keys do.
  bool emptyRubOutBeeps = false;  ///< Rubbing out with nothing typed beeps (else does nothing).
  bool fillingKeyBeeps = false;   ///< The key whose bytes fill the line beeps at once.
};

/// What `ReadMarkedCell` found in a screen cell.
struct MarkedCell {
  enum Kind { kSingle, kDouble, kBrokenPair } kind = kSingle;
  uint8_t first = 0;
  uint8_t second = 0;
};

/// Reads a line at the cursor into `buffer` (its capacity set by the caller) until Enter, or F1
/// when the rules say so. On Enter the count byte is set and a CR follows the text; on F1 the
/// count byte is left as it was.
EditEnd ReadLineWith(Console& console, PromptBuffer& buffer, const LineRules& rules);

/// Reads a screen cell as a single-byte character, a double-byte character or a broken pair;
/// the cursor is left where it was.
MarkedCell ReadMarkedCell(Console& console, ScreenPos pos);

}  // namespace xj

#endif  // XJ_CONSOLE_LINE_READER_H_
