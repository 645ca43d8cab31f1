// The pass over the master file that writes one copy: it reads the master file line by line,
// hands declaration lines to the variable table, notes re-flow marks, and copies every other
// line with each bracketed variable replaced by its value (re-flowed paragraphs go through the
// re-flow instead).
#ifndef XJ_APP_MASTER_PASS_H_
#define XJ_APP_MASTER_PASS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "app/pass_state.h"
#include "console/console.h"
#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/declarations.h"
#include "merge/error_messages.h"
#include "merge/run_files.h"
#include "merge/variable_table.h"

namespace xj {

class Reflow;

/// How a copy's pass ended.
enum class PassResult { kDone, kEndRun };

/// Size of the line buffer; longer lines are handled in parts of this size.
constexpr int kLineBufferBytes = 1024;

/// What a bracketed variable's reference becomes in the copy.
struct Substitution {
  enum Kind { kValue, kEmptyName, kUndeclared } kind = kValue;
  std::string_view value;  ///< The value, for kValue.
};

/// Looks a closed reference up, showing message 11 (empty name) or 3 (undeclared).
Substitution ResolveReference(std::string_view name, const VariableTable& table,
                              ErrorMessages& errors);

/// Adds one byte to the open variable name: the first 40 are kept, the 41st shows message 11
/// once, later ones are dropped.
void CollectNameByte(PassState& st, uint8_t byte, ErrorMessages& errors);

/// Adds the bytes of `text` from `pos` up to the next caret (or the end, `n`) to the open name,
/// two-byte characters whole; returns the position of the caret, or `n`.
int CollectNameUpToCaret(PassState& st, const uint8_t* text, int pos, int n, ErrorMessages& errors);

/// Writes one copy from the master file.
class MasterPass {
 public:
  MasterPass(RunFiles& files, ErrorMessages& errors, BlockIo& io, DataReader& reader,
             VariableTable& table, Declarations& declarations, Reflow& reflow, PassState& state)
      : files_(files),
        errors_(errors),
        io_(io),
        reader_(reader),
        table_(table),
        declarations_(declarations),
        reflow_(reflow),
        st_(state) {}

  /// Writes the copy into the open copy file; ends the run when a declaration abandons it (the
  /// unfinished copy file is then closed and deleted).
  PassResult Run();

  /// The pass state.
  PassState& state() { return st_; }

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
  DeclarationResult Declare(int length, int kind);
  /// Position of the last comma that separates two names of a kind-1 declaration in the line
  /// buffer, or -1 when it has none.
  int LastNameSeparator() const;

  RunFiles& files_;
  ErrorMessages& errors_;
  BlockIo& io_;
  DataReader& reader_;
  VariableTable& table_;
  Declarations& declarations_;
  Reflow& reflow_;
  PassState& st_;
  std::array<uint8_t, kLineBufferBytes + 2> line_{};
  int lineLength_ = 0;
  /// Bytes already at the line buffer's start when the next line is read: the rest of a kind-1
  /// declaration too long for the buffer, which goes on as a declaration of its own.
  int carried_ = 0;
  size_t readPos_ = 0;
};

}  // namespace xj

#endif  // XJ_APP_MASTER_PASS_H_
