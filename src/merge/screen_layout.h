// Where the merge writes on the screen and in which colours: the message row and its colours, the
// prompt colours, and the rows of the questions that the merge data asks. The merge application's
// own screen (app/screen_layout.h) builds on these.
#ifndef XJ_MERGE_SCREEN_LAYOUT_H_
#define XJ_MERGE_SCREEN_LAYOUT_H_

#include <cstdint>

#include "console/console.h"

namespace xj::merge_screen {

/// The row of the numbered messages, the last one the program writes.
constexpr int kMessageRow = kLastProgramRow;
/// The last column a message uses; the F1 hint stands to the right of it.
constexpr int kMessageLastCol = 57;
/// The row above the message row, to which messages 2 and 6 move once their key is pressed.
constexpr int kScrolledMessageRow = kMessageRow - 1;
/// The numbered messages: brown on red.
constexpr uint8_t kMessageAttr = Colour(6, 4);
/// Prompts, questions and labels: light grey on blue.
constexpr uint8_t kPromptAttr = Colour(7, 1);
/// Rows and windows that are cleared.
constexpr uint8_t kClearAttr = 0x00;
/// The colours of a cleared screen, which a cleared question row takes too.
constexpr uint8_t kScreenAttr = kClearScreenAttr;

/// The row of a typed variable's prompt text.
constexpr int kVariablePromptRow = 17;
/// The row where a typed variable's value is typed.
constexpr int kVariableAnswerRow = 18;
/// The disk-full dialogue's first row (its warning stands on the row below) and its column.
constexpr int kDiskFullRow = 19;
constexpr int kDiskFullCol = 10;

}  // namespace xj::merge_screen

#endif  // XJ_MERGE_SCREEN_LAYOUT_H_
