// The merge engine's way to the person at the keyboard: a numbered message, at whose key F1 ends
// the program, and the questions of the copy (a kind-2 value, a file to delete on a full disk), at
// which F1 ends it too. Every part of the engine reports through it.
#ifndef XJ_MERGE_MERGE_MESSAGES_H_
#define XJ_MERGE_MERGE_MESSAGES_H_

#include "merge/merge_ui.h"
#include "merge/run_files.h"

namespace xj {

/// The engine's messages and questions, over the person's interface and the run's files.
class MergeMessages {
 public:
  /// Both must outlive the messages.
  MergeMessages(MergeUi& ui, RunFiles& files) : ui_(ui), files_(files) {}
  MergeMessages(const MergeMessages&) = delete;
  MergeMessages& operator=(const MergeMessages&) = delete;

  /// Shows message `code`; F1 at its key ends the program the way `onF1` says.
  void ShowError(ErrorCode code, RunEnd onF1 = RunEnd::kF1AtMessage) {
    if (ui_.ShowMessage(code)) files_.Exit(onF1);
  }
  /// Keeps the message just shown on the screen while the copy goes on.
  void KeepMessage() { ui_.KeepMessage(); }
  /// Rings the bell.
  void Beep() { ui_.Beep(); }
  /// Reads the value of the kind-2 prompt shown; F1 ends the program.
  void AskValue(VariableValue& value) {
    if (!ui_.AskValue(value)) files_.Exit(RunEnd::kF1AtPrompt);
  }
  /// The person who answers.
  MergeUi& ui() { return ui_; }
  /// The run's files.
  RunFiles& files() { return files_; }

 private:
  MergeUi& ui_;
  RunFiles& files_;
};

}  // namespace xj

#endif  // XJ_MERGE_MERGE_MESSAGES_H_
