// The merge's 13 numbered error messages: stored one after another in one block with link
// lengths, shown on row 23 with a bell, and a wait for a key at which F1 ends the program.
#ifndef XJ_MERGE_ERROR_MESSAGES_H_
#define XJ_MERGE_ERROR_MESSAGES_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "platform/dos.h"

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
  ErrorMessages(Console& console, Dos& dos, bool& exitRequested)
      : console_(console), dos_(dos), exitRequested_(exitRequested) {}

  /// Builds the table of the 13 text addresses from the link lengths.
  void BuildErrorTable();
  /// The text of message `code` as stored, with its '$'.
  std::string_view Text(int code) const;
  /// The text of message `code` (1 to 13) without its '$', before any table is built.
  static std::string_view MessageText(int code);
  /// The message that waits for its key on `video` (its text on row 23 from column 0 in 0x46,
  /// the cursor right after it), or 0 when none does.
  static int WaitingMessage(const CellVideo& video);
  /// Bell, the message on row 23 in 0x46, a key; F1 ends the program, any other key returns.
  void ShowError(int code);
  /// Shows the message as `ShowError` does, but returns at F1 too (true, with `exitRequested`
  /// set), for a step that must clean up before the program ends.
  bool ShowErrorUntilF1(int code);
  /// Shows a text of its own (ending in '$') the way a numbered message is shown; returns true
  /// at F1 (with `exitRequested` set), false at any other key.
  bool ShowTextUntilF1(std::string_view text);

 private:
  Console& console_;
  Dos& dos_;
  bool& exitRequested_;
  std::array<uint16_t, 13> addresses_{};
};

}  // namespace xj

#endif  // XJ_MERGE_ERROR_MESSAGES_H_
