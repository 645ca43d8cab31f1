// The program's spine: start-up, the title screen, the five questions of a run, opening the
// master and data files, the print menu for the copy ways with printing, the copy loop, and the
// end of a run, which exits or starts the dialog again.
#ifndef XJ_APP_MERGE_APP_H_
#define XJ_APP_MERGE_APP_H_

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/console_merge_ui.h"
#include "app/copy_loop.h"
#include "app/error_messages.h"
#include "console/console.h"
#include "merge/merge_engine.h"
#include "platform/dos.h"
#include "print/print_module.h"

namespace xj {

/// Takes a line for standard error at the end of the program.
using EndNote = std::function<void(std::string_view line)>;

/// The merge application.
class MergeApp : private CopyLoopUi {
 public:
  /// Asks on `console`, merges on the files of `dos` and prints with `print`; all must outlive
  /// the application. `note` takes what is told on standard error when the program ends.
  MergeApp(Console& console, Dos& dos, PrintModule& print, EndNote note = {});
  MergeApp(const MergeApp&) = delete;
  MergeApp& operator=(const MergeApp&) = delete;

  /// Runs the program from start to exit; ends by exit to DOS with return code 0.
  [[noreturn]] void RunMerge();

 private:
  enum class Flow { kGoOn, kEndRun };

  /// Clears the screen and draws the title, the envelope, the copy counter at 1 and the F1 hint.
  void DrawTitleScreen();
  /// Writes the copy number, copy way, master file and data file on rows 11 to 13.
  void DrawStatusPanel();
  void ShowCopyCounter(uint16_t counter) override;
  /// Shows the name on row 14.
  void ShowCopyFileName(std::string_view name) override;
  /// Names the copies kept on row 16 and says so on the message row.
  bool ShowUnprintedCopiesKept(std::string_view first, std::string_view last) override;
  /// Hands the line that names the copies kept to the end note.
  void NoteUnprintedCopiesKept(std::string_view first, std::string_view last) override;

  /// One run, from the title screen to the end of the run (files closed).
  void RunOnce();
  Flow AskMasterFile();
  Flow AskDataFileUsed();
  Flow AskDataFile();
  Flow AskCopyNumber();
  Flow AskCopyWay();
  /// Reads a file name at a question and opens it with `open`; asks again after message 1.
  Flow AskAndOpen(PromptBuffer& name, int row, int answer_col,
                  FileResult (RunFiles::*open)(std::string_view));

  Console& console_;
  PrintModule& print_;
  EndNote note_;
  ErrorMessages errors_;
  ConsoleMergeUi ui_;
  MergeEngine engine_;
  CopyLoop copyLoop_;

  /// The answers of the run's dialogue.
  bool exitRequested_ = false;
  PromptBuffer masterName_;
  PromptBuffer dataName_;
  PromptBuffer numberBuffer_;
  bool dataFileUsed_ = false;
  uint16_t copyNumber_ = 0;
  uint8_t copyWayKey_ = 0;
  ScreenPos answerPos_;
  CopyRun copies_;
};

}  // namespace xj

#endif  // XJ_APP_MERGE_APP_H_
