// The program's spine: start-up, the title screen, the five questions of a run, opening the
// master and data files, the print menu for the copy ways with printing, the copy loop, and the
// end of a run, which exits or starts the dialog again.
#ifndef XJ_APP_MERGE_APP_H_
#define XJ_APP_MERGE_APP_H_

#include "app/copy_loop.h"
#include "app/master_pass.h"
#include "app/pass_state.h"
#include "app/reflow.h"
#include "console/console.h"
#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/declarations.h"
#include "merge/error_messages.h"
#include "merge/run_files.h"
#include "merge/run_state.h"
#include "merge/variable_table.h"
#include "platform/dos.h"
#include "print/print_module.h"

namespace xj {

/// The merge application.
class MergeApp {
 public:
  MergeApp(Console& console, Dos& dos, PrintModule& print);
  MergeApp(const MergeApp&) = delete;
  MergeApp& operator=(const MergeApp&) = delete;

  /// Runs the program from start to exit; ends by exit to DOS with return code 0.
  [[noreturn]] void RunMerge();

  /// Clears the screen and draws the title, the envelope, the copy counter and the F1 hint.
  void DrawTitleScreen();
  /// Writes `copyCounter` at row 0, column 76.
  void ShowCopyCounter();
  /// Writes the copy number, copy way, master file and data file on rows 11 to 13.
  void DrawStatusPanel();
  /// Shows the current copy-file name on row 14.
  void DrawCopyFileLine();

  /// The run's state.
  RunState& run() { return run_; }

 private:
  enum class Flow { kGoOn, kEndRun };

  /// One run, from the title screen to the end of the run (files closed).
  void RunOnce();
  Flow AskMasterFile();
  Flow AskDataFileUsed();
  Flow AskDataFile();
  Flow AskCopyNumber();
  Flow AskCopyWay();
  /// Reads a file name at a question and opens it with `open`; asks again after message 1.
  Flow AskAndOpen(PromptBuffer& name, int row, int answer_col, FileResult (RunFiles::*open)());
  /// Makes the copies of the run.
  void RunCopyLoop();

  Console& console_;
  PrintModule& print_;
  RunState run_;
  RunFiles files_;
  ErrorMessages errors_;
  BlockIo io_;
  DataReader reader_;
  VariableTable table_;
  Declarations declarations_;
  PassState passState_;
  Reflow reflow_;
  MasterPass pass_;
  CopyLoop copyLoop_;
};

}  // namespace xj

#endif  // XJ_APP_MERGE_APP_H_
