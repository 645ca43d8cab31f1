// The files of a run, master, data and copy file, and the one place that says what each way of
// ending the run or the program does with them. Every open, create, close and delete of a run
// file and every exit of the merge goes through here, so that no exit leaves a file open and
// each keeps its own effect on the disk.
#ifndef XJ_MERGE_RUN_FILES_H_
#define XJ_MERGE_RUN_FILES_H_

#include <array>

#include "console/file_services.h"
#include "merge/run_state.h"
#include "platform/dos.h"

namespace xj {

/// The ways a run or the whole program ends.
enum class RunEnd {
  kEndOfRun,          ///< The run is over; a new one starts unless F1 was pressed.
  kF1AtMessage,       ///< F1 while a numbered message waits for its key.
  kF1AtPrompt,        ///< F1 at a question, a typed-variable prompt or a copy-name question.
  kCannotCreate,      ///< The key after message 13: the copy file could not be created.
  kF1AtDeletePrompt,  ///< F1 at the disk-full dialogue's prompt or its message: the
                      ///< unfinished copy goes.
  kFileTooLarge,      ///< A file reaches past what file positions can reach: the unfinished
                      ///< copy goes.
};

/// What an end does on the disk beyond closing every run file that is open.
struct RunEndEffect {
  RunEnd end;
  bool removesCopy;  ///< The copy file being written is deleted.
};

/// The effect of every end, in `RunEnd` order.
inline constexpr std::array<RunEndEffect, 6> kRunEndEffects = {{
    {RunEnd::kEndOfRun, false},
    {RunEnd::kF1AtMessage, false},
    {RunEnd::kF1AtPrompt, false},
    {RunEnd::kCannotCreate, false},
    {RunEnd::kF1AtDeletePrompt, true},
    {RunEnd::kFileTooLarge, true},
}};

/// The owner of a run's three files; their handles and names stay in the `RunState`.
class RunFiles {
 public:
  RunFiles(Dos& dos, RunState& run) : dos_(dos), run_(run) {}
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  /// Opens the file that `masterName` names for reading; its handle goes to
  /// `masterHandle`.
  FileResult OpenMaster();
  /// Opens the file that `dataName` names for reading; its handle goes to
  /// `dataHandle`.
  FileResult OpenData();
  /// Creates (or cuts to length 0) the file that `copyName` names; its handle goes to
  /// `copyHandle`.
  FileResult CreateCopy();
  /// Creates the file that `copyName` names when no file has that name yet; its handle goes to
  /// `copyHandle`. A name that is taken fails and is left as it was.
  FileResult CreateNewCopy();
  /// Closes the copy file, when it is open.
  void CloseCopy();
  /// Closes the copy file when it is open and deletes the file that `copyName` names.
  void DeleteCopy();

  /// Closes every run file still open, deleting the copy file where `kRunEndEffects` says so.
  void End(RunEnd end);
  /// `End`, then the program exits to DOS with return code 0 (`exitRequested` set).
  [[noreturn]] void Exit(RunEnd end);

  /// True while the master file is open.
  bool masterOpen() const { return masterOpen_; }
  /// True while the data file is open.
  bool dataOpen() const { return dataOpen_; }
  /// True while the copy file is open.
  bool copyOpen() const { return copyOpen_; }

  /// The DOS the files live on.
  Dos& dos() { return dos_; }
  /// The run whose files these are.
  RunState& run() { return run_; }

 private:
  /// Opens `name` for reading; keeps the handle and notes it open on success.
  FileResult Open(const PromptBuffer& name, uint16_t* handle, bool* open);
  /// Keeps the handle of a created copy file and notes it open on success.
  FileResult KeepCopy(FileResult file);

  Dos& dos_;
  RunState& run_;
  bool masterOpen_ = false;
  bool dataOpen_ = false;
  bool copyOpen_ = false;
};

}  // namespace xj

#endif  // XJ_MERGE_RUN_FILES_H_
