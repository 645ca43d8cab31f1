// Where the merge application draws: the title screen, the dialog's questions and answer
// columns, the status panel, the copy-file line, the row of the copy loop's questions, the message
// row, the typed variables' prompts and the disk-full dialogue, with their colours.
#ifndef XJ_APP_SCREEN_LAYOUT_H_
#define XJ_APP_SCREEN_LAYOUT_H_

#include <cstdint>

#include "console/console.h"

namespace xj::app_screen {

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
/// A typed variable's prompt text between apostrophes: red on black; a name alone: magenta on
/// blue.
constexpr uint8_t kQuotedPromptAttr = Colour(4, 0);
constexpr uint8_t kNamePromptAttr = Colour(5, 1);
/// The disk-full dialogue's first row (its warning stands on the row below) and its column.
constexpr int kDiskFullRow = 19;
constexpr int kDiskFullCol = 10;

/// The title "信件处理": brown on red, top left.
constexpr uint8_t kTitleAttr = Colour(6, 4);
constexpr ScreenPos kTitlePos = {0, 0};
/// The envelope picture: red on brown, its 10 lines from row 0 at this column.
constexpr uint8_t kEnvelopeAttr = Colour(4, 6);
constexpr int kEnvelopeCol = 15;
/// The copy counter, top right.
constexpr ScreenPos kCounterPos = {0, 76};
/// The F1 hint, on the message row to the right of the messages.
constexpr ScreenPos kF1HintPos = {kMessageRow, kMessageLastCol + 1};

/// The column where every question, label and status line starts.
constexpr int kDialogCol = 10;
/// The rows of the first three questions; the copy number and copy way follow row by row.
constexpr int kMasterRow = 11;
constexpr int kDataUsedRow = 12;
constexpr int kDataRow = 13;
/// The columns where the names of questions 1 and 3 are typed.
constexpr int kMasterAnswerCol = 25;
constexpr int kDataAnswerCol = 27;
/// The last column that the copy-way question's explanation rows are cleared to.
constexpr int kExplanationLastCol = kMessageLastCol;

/// The status panel's rows and the gap between the copy number and the COPY WAY label.
constexpr int kStatusCopyRow = 11;
constexpr int kStatusMasterRow = 12;
constexpr int kStatusDataRow = 13;
constexpr int kStatusWayGap = 6;
/// The COPY FILE line.
constexpr int kCopyFileRow = 14;

/// The row of the copy loop's questions about existing files.
constexpr int kCopyQuestionRow = 16;
/// The window that the counter-limit question clears, and where it stands.
constexpr ScreenPos kCounterLimitTopLeft = {5, 20};
constexpr ScreenPos kCounterLimitBottomRight = {20, kScreenCols - 1};
constexpr ScreenPos kCounterLimitPos = {12, 20};
/// The message row is cleared to this column after a copy has been printed, and the cursor
/// left there.
constexpr int kAfterPrintCol = kMessageLastCol + 1;

}  // namespace xj::app_screen

#endif  // XJ_APP_SCREEN_LAYOUT_H_
