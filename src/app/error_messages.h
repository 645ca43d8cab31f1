// The merge's 13 numbered error messages and the messages for a file too large: stored one after
// another in one block with link lengths, shown on row 23 with a bell, and a wait for a key.
#ifndef XJ_APP_ERROR_MESSAGES_H_
#define XJ_APP_ERROR_MESSAGES_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "merge/merge_ui.h"

namespace xj {

/// The message block, its address table and `ShowError`.
class ErrorMessages {
 public:
  /// Shows the messages on `console`, which must outlive them.
  explicit ErrorMessages(Console& console) : console_(console) {}

  /// Builds the table of the 13 text addresses from the link lengths.
  void BuildErrorTable();
  /// The text of message `code` (1 to 13) as stored, with its '$'.
  std::string_view Text(int code) const;
  /// The text of message `code` (1 to 13, or a file too large) without its '$', before any
  /// table is built.
  static std::string_view MessageText(int code);
  /// The message that waits for its key on `video` (its text on the message row from column 0
  /// in the message colours, the cursor right after it), or 0 when none does.
  static int WaitingMessage(const CellVideo& video);
  /// Bell, the message on the message row in the message colours, a key; true when it was F1.
  bool ShowError(ErrorCode code);
  /// Shows a text of its own (ending in '$') the way a numbered message is shown; true at F1.
  bool ShowText(std::string_view text);

 private:
  Console& console_;
  std::array<uint16_t, 13> addresses_{};
};

}  // namespace xj

#endif  // XJ_APP_ERROR_MESSAGES_H_
