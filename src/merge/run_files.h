// The files of a run, master, data and copy file, and the one place that says what each way of
// ending the run or the program does with them. Every open, create, close, rename and delete of a
// run file and every exit of the merge goes through here, so that no exit leaves a file open and
// each keeps its own effect on the disk.
#ifndef XJ_MERGE_RUN_FILES_H_
#define XJ_MERGE_RUN_FILES_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "merge/file_name.h"
#include "platform/dos.h"
#include "platform/file_services.h"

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

/// The owner of a run's three files, their names and their handles.
class RunFiles {
 public:
  explicit RunFiles(Dos& dos) : dos_(dos) {}
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  /// Opens the master file for reading and keeps its name and handle.
  FileResult OpenMaster(std::string_view name);
  /// Opens the data file for reading and keeps its name and handle.
  FileResult OpenData(std::string_view name);
  /// Creates (or cuts to length 0) the copy file `name`; its handle and name are kept.
  FileResult CreateCopy(std::string_view name);
  /// Creates the copy file `name` when no file has that name yet; a name that is taken fails and
  /// is left as it was.
  FileResult CreateNewCopy(std::string_view name);
  /// Closes the copy file, when it is open.
  void CloseCopy();
  /// Closes the copy file when it is open and deletes it.
  void DeleteCopy();
  /// Gives the closed copy file the name `name`, which no file may have; it is known by that
  /// name afterwards.
  FileResult RenameCopy(std::string_view name);

  /// True when `name` designates the master file or the data file in use, under any path (the
  /// same file on the same device).
  bool DesignatesRunInput(std::string_view name);
  /// True when `name` designates one of the run's files, the copy file being written included.
  bool DesignatesRunFile(std::string_view name);

  /// Closes every run file still open, deleting the copy file where `kRunEndEffects` says so.
  void End(RunEnd end);
  /// `End`, then the exit hook, then the program exits to DOS with return code 0.
  [[noreturn]] void Exit(RunEnd end);
  /// Sets what `Exit` does once the run's files are closed and before the program ends (the
  /// owner of the copies being printed ends their print job there); empty: nothing.
  void set_exit_hook(std::function<void()> hook) { exitHook_ = std::move(hook); }

  /// True while the master file is open.
  bool masterOpen() const { return masterOpen_; }
  /// True while the data file is open: the run has a data file.
  bool dataOpen() const { return dataOpen_; }
  /// True while the copy file is open.
  bool copyOpen() const { return copyOpen_; }
  /// The handles of the open files.
  uint16_t masterHandle() const { return masterHandle_; }
  uint16_t dataHandle() const { return dataHandle_; }
  uint16_t copyHandle() const { return copyHandle_; }
  /// The name of the copy file last created.
  std::string_view copyName() const { return copyName_.view(); }

  /// The DOS the files live on.
  Dos& dos() { return dos_; }

 private:
  /// Keeps the handle of a created copy file and notes it open on success.
  FileResult KeepCopy(FileResult file, std::string_view name);

  Dos& dos_;
  std::function<void()> exitHook_;
  FileName masterName_;
  FileName dataName_;
  FileName copyName_;
  uint16_t masterHandle_ = 0;
  uint16_t dataHandle_ = 0;
  uint16_t copyHandle_ = 0;
  bool masterOpen_ = false;
  bool dataOpen_ = false;
  bool copyOpen_ = false;
};

}  // namespace xj

#endif  // XJ_MERGE_RUN_FILES_H_
