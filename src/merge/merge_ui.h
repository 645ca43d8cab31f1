// What the merge engine needs from the person at the keyboard: a numbered message and the key that
// answers it, the prompt and the typed value of a kind-2 variable, and the name of a file to delete
// when the disk is full. The merge application implements it on the console; the engine's tests
// use a scripted one.
#ifndef XJ_MERGE_MERGE_UI_H_
#define XJ_MERGE_MERGE_UI_H_

#include <string_view>

#include "merge/file_name.h"
#include "merge/variable_entry.h"

namespace xj {

/// The numbered messages, 1 to 13, and the messages for a file too large to handle.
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
  /// A master file, data file or copy file that reaches past 4 GiB.
  kMasterTooLarge = 14,
  kDataTooLarge = 15,
  kCopyTooLarge = 16,
};

/// How the prompt of a kind-2 variable is written in the master file.
enum class PromptKind {
  kQuoted,  ///< A text between apostrophes before the name.
  kName,    ///< No text: the name itself is shown.
};

/// The person at the keyboard, as the merge engine sees them.
class MergeUi {
 public:
  virtual ~MergeUi() = default;
  /// Shows message `code` with the bell and waits for a key; true when the key was F1.
  virtual bool ShowMessage(ErrorCode code) = 0;
  /// Moves the message row up one row, so that the message shown stays while the copy goes on.
  virtual void KeepMessage() = 0;
  /// Rings the bell.
  virtual void Beep() = 0;
  /// Shows the prompt of a kind-2 variable: the text between its apostrophes, at most 79 bytes,
  /// or its name.
  virtual void ShowValuePrompt(std::string_view text, PromptKind kind) = 0;
  /// Reads the value typed for the prompt shown (at most 100 bytes); false at F1.
  virtual bool AskValue(VariableValue& value) = 0;
  /// The disk is full: asks for the name of a file to delete; false at F1.
  virtual bool AskFileToDelete(FileName& name) = 0;
  /// A file was deleted: the disk-full question goes from the screen.
  virtual void EndDiskFullQuestion() = 0;
};

}  // namespace xj

#endif  // XJ_MERGE_MERGE_UI_H_
