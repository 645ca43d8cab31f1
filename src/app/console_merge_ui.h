// The merge engine's questions and messages on the console: the numbered messages on the message
// row, a typed variable's prompt on row 17 and its value typed on row 18, and the disk-full
// dialogue on rows 19 and 20.
#ifndef XJ_APP_CONSOLE_MERGE_UI_H_
#define XJ_APP_CONSOLE_MERGE_UI_H_

#include "app/error_messages.h"
#include "console/console.h"
#include "merge/merge_ui.h"

namespace xj {

/// The person at the console, for the merge engine.
class ConsoleMergeUi : public MergeUi {
 public:
  /// Draws on `console` and shows the messages of `errors`; both must outlive the interface.
  ConsoleMergeUi(Console& console, ErrorMessages& errors) : console_(console), errors_(errors) {}

  bool ShowMessage(ErrorCode code) override { return errors_.ShowError(code); }
  /// Scrolls rows 22 and 23 up one line, so the message stays on row 22.
  void KeepMessage() override;
  void Beep() override { console_.Beep(); }
  /// Clears rows 17 to 19 and writes the prompt on row 17: a quoted text in red, character by
  /// character, or the name in magenta on blue.
  void ShowValuePrompt(std::string_view text, PromptKind kind) override;
  /// Edits the value on row 18 with the prompt-line editor.
  bool AskValue(VariableValue& value) override;
  /// Asks on row 19, with the warning not to delete the run's files on row 20.
  bool AskFileToDelete(FileName& name) override;
  /// Clears rows 19 and 20.
  void EndDiskFullQuestion() override;

 private:
  Console& console_;
  ErrorMessages& errors_;
  PromptBuffer value_;
  PromptBuffer fileToDelete_;
};

}  // namespace xj

#endif  // XJ_APP_CONSOLE_MERGE_UI_H_
