// The merge's 13 numbered error messages: stored one after another in one block with link
// lengths, shown on row 23 with a bell, and a wait for a key at which F1 ends the program.
#ifndef XJ_MERGE_ERROR_MESSAGES_H_
#define XJ_MERGE_ERROR_MESSAGES_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "merge/run_files.h"

namespace xj {

/// The numbered messages, 1 to 13.
enum ErrorCode : int {
  kNoSuchFile = 1,
  kNoCommaInConstant = 2,
  kUndeclaredVariable = 3,
  kValueTooLong = 4,
  kTooManyVariables = 5,
  kNoDataFile = 6,
  kRecordTooShort = 7,
  kBadAfterQuote = 8,
  kPromptTooLong = 9,
  kEmptyFile = 10,
  kBadVariableName = 11,
  kCannotDelete = 12,
  kCannotCreate = 13,
};

/// The message block, its address table and `ShowError`.
class ErrorMessages {
 public:
  ErrorMessages(Console& console, RunFiles& files) : console_(console), files_(files) {}

  /// Builds the table of the 13 text addresses from the link lengths.
  void BuildErrorTable();
  /// The text of message `code` as stored, with its '$'.
  std::string_view Text(int code) const;
  /// The text of message `code` (1 to 13) without its '$', before any table is built.
  static std::string_view MessageText(int code);
  /// The message that waits for its key on `video` (its text on the message row from column 0
  /// in the message colours, the cursor right after it), or 0 when none does.
  static int WaitingMessage(const CellVideo& video);
  /// Bell, the message on the message row in the message colours, a key; F1 ends the program
  /// the way `onF1` says, any other key returns.
  void ShowError(int code, RunEnd onF1 = RunEnd::kF1AtMessage);
  /// Shows a text of its own (ending in '$') the way a numbered message is shown.
  void ShowText(std::string_view text, RunEnd onF1 = RunEnd::kF1AtMessage);

 private:
  Console& console_;
  RunFiles& files_;
  std::array<uint16_t, 13> addresses_{};
};

}  // namespace xj

#endif  // XJ_MERGE_ERROR_MESSAGES_H_
