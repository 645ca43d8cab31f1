// The merge engine: the files of a run, the data-file reader, the variable table and its
// declarations, and the master-file pass with its re-flow, all over the block input and output.
// It owns every part and reports through one interface to the person; the merge application
// drives it from its dialogue and its copy loop.
#ifndef XJ_MERGE_MERGE_ENGINE_H_
#define XJ_MERGE_MERGE_ENGINE_H_

#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/declarations.h"
#include "merge/master_pass.h"
#include "merge/merge_messages.h"
#include "merge/merge_ui.h"
#include "merge/run_files.h"
#include "merge/variable_table.h"
#include "platform/dos.h"

namespace xj {

/// The engine of the merge, created once for the whole program.
class MergeEngine {
 public:
  /// Works on the files of `dos` and asks `ui`; both must outlive the engine.
  MergeEngine(Dos& dos, MergeUi& ui)
      : files_(dos),
        messages_(ui, files_),
        io_(messages_),
        reader_(io_, messages_),
        table_(messages_),
        declarations_(messages_, table_, reader_),
        pass_(messages_, io_, table_, declarations_) {}
  MergeEngine(const MergeEngine&) = delete;
  MergeEngine& operator=(const MergeEngine&) = delete;

  /// The run's files: the dialogue opens the master and data files here, the copy loop creates,
  /// closes and removes the copy files.
  RunFiles& files() { return files_; }
  /// The engine's messages, through which the merge application reports its own numbered
  /// messages too.
  MergeMessages& messages() { return messages_; }

  /// Reads the data file's first blocks; true when not a byte could be read.
  bool StartDataInput() { return io_.StartDataInput(); }
  /// Starts a copy: the variable table is emptied, the data file's next record begins, and the
  /// master file is read afresh from its first block; true when not a byte could be read.
  bool StartCopy() {
    table_.ClearVariables();
    reader_.StartRecord();
    return io_.StartMasterInput();
  }
  /// Writes the copy into the copy file just created; false when a declaration abandoned it,
  /// and then the copy file is deleted: the run ends.
  bool WriteCopy() {
    if (pass_.Run() == PassResult::kDone) return true;
    files_.DeleteCopy();
    return false;
  }

  /// The parts, for looking at their state.
  const BlockIo& io() const { return io_; }
  const VariableTable& table() const { return table_; }
  const MasterPass& pass() const { return pass_; }

 private:
  RunFiles files_;
  MergeMessages messages_;
  BlockIo io_;
  DataReader reader_;
  VariableTable table_;
  Declarations declarations_;
  MasterPass pass_;
};

}  // namespace xj

#endif  // XJ_MERGE_MERGE_ENGINE_H_
