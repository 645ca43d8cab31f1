// The prompt-line editor that reads every typed answer longer than one key: file names, the copy
// number, typed values and the name of a file to delete. It echoes at the cursor, rubs out the
// last character (also across the end of a screen row) and keeps GB2312 characters whole.
#ifndef XJ_CONSOLE_PROMPT_EDITOR_H_
#define XJ_CONSOLE_PROMPT_EDITOR_H_

#include <cstdint>

#include "console/console.h"
#include "console/line_reader.h"

namespace xj {

/// Result of `ReadNumber`: F1, or an unsigned value.
struct NumberInput {
  bool f1 = false;
  uint16_t value = 0;
};

/// Reads a line at the cursor into `buffer` (its capacity set by the caller) until Enter or F1.
/// On F1 the count byte is left as it was.
EditEnd EditPromptLine(Console& console, PromptBuffer& buffer);

/// Reads a decimal number from 0 to 65535 with `EditPromptLine` (capacity 70 in `numberBuffer`);
/// only Enter gives 1. Bad input beeps and is typed again. The cursor ends at the field's start.
NumberInput ReadNumber(Console& console, PromptBuffer& numberBuffer);

}  // namespace xj

#endif  // XJ_CONSOLE_PROMPT_EDITOR_H_
