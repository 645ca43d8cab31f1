// The pass over the master file that writes one copy: it reads the master file line by line,
// hands declaration lines to the variable table, notes re-flow marks, and copies every other
// line with each bracketed variable replaced by its value (re-flowed paragraphs go through the
// re-flow instead).
#ifndef XJ_MERGE_MASTER_PASS_H_
#define XJ_MERGE_MASTER_PASS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "merge/block_io.h"
#include "merge/declarations.h"
#include "merge/merge_messages.h"
#include "merge/pass_state.h"
#include "merge/reflow.h"
#include "merge/variable_table.h"

namespace xj {

/// How a copy's pass ended.
enum class PassResult {
  kDone,       ///< The copy is written.
  kAbandoned,  ///< A declaration abandoned the copy: the run ends.
};

/// Writes one copy from the master file.
class MasterPass {
 public:
  /// Reports through `errors`, reads and writes through `io`, looks variables up in `table` and
  /// hands declaration lines to `declarations`; all must outlive the pass.
  MasterPass(MergeMessages& errors, BlockIo& io, const VariableTable& table,
             Declarations& declarations)
      : errors_(errors),
        io_(io),
        table_(table),
        declarations_(declarations),
        reflow_(errors, io, table, st_) {}

  /// Writes the copy into the open copy file; a declaration may abandon it.
  PassResult Run();

 private:
  enum class LineRead { kLine, kFinished };
  /// Reads the next line into the line buffer.
  LineRead ReadLine();
  /// The byte `k` places after the read position, refilling the buffer as needed; -1 at the
  /// physical end of the file.
  int Peek(int k);
  /// Takes `n` bytes.
  void Take(int n);
  /// Takes the bytes of the line that need no look at the line end, the end mark, the buffer's
  /// end or the line buffer's end into the line buffer, all at once.
  void TakePlainBytes();
  /// Width of the line buffer's text without trailing blanks.
  uint16_t MeasureWidth() const;
  /// Copies a body line with its variables replaced.
  void CopyLine();
  /// Puts the value a closed reference stands for.
  void PutReference();
  /// Hands a declaration line of the line buffer (its first `length` bytes) to the declarations.
  DeclarationResult Declare(int length, VariableKind kind);
  /// Position of the last comma that separates two names of a kind-1 declaration in the line
  /// buffer, or -1 when it has none.
  int LastNameSeparator() const;

  MergeMessages& errors_;
  BlockIo& io_;
  const VariableTable& table_;
  Declarations& declarations_;
  PassState st_;
  Reflow reflow_;
  std::array<uint8_t, kLineBufferBytes + 2> line_{};
  int lineLength_ = 0;
  /// Bytes already at the line buffer's start when the next line is read: the rest of a kind-1
  /// declaration too long for the buffer, which goes on as a declaration of its own.
  int carried_ = 0;
  size_t readPos_ = 0;
};

}  // namespace xj

#endif  // XJ_MERGE_MASTER_PASS_H_
