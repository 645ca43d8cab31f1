// The re-flow of a marked paragraph: its text is taken as one stream with the variables
// replaced, and cut again into lines that keep the widths and indents of the master file's own
// lines, each cut found and justified by the line-break search.
#ifndef XJ_MERGE_REFLOW_H_
#define XJ_MERGE_REFLOW_H_

#include <array>
#include <cstdint>

#include "merge/block_io.h"
#include "merge/merge_messages.h"
#include "merge/pass_state.h"
#include "merge/variable_table.h"

namespace xj {

/// Most bytes of pending text the re-flow keeps.
constexpr int kReflowBufferBytes = 2048;

/// The re-flow of marked paragraphs, with its buffer of pending text.
class Reflow {
 public:
  /// Reports through `errors`, writes through `io`, looks variables up in `table` and follows
  /// and changes the pass state `st`; all must outlive the re-flow.
  Reflow(MergeMessages& errors, BlockIo& io, const VariableTable& table, PassState& st)
      : errors_(errors), io_(io), table_(table), st_(st) {}

  /// Empties the pending text at the start of a copy; whether the last unit taken allows a cut
  /// after it is kept.
  void StartCopy();
  /// Takes one body line of a re-flowed paragraph, its leading NUL bytes already counted into
  /// `lineIndent` and removed.
  void ReflowLine(const uint8_t* text, int length);
  /// At the end of the master file: writes what is still pending (without a line end when a
  /// variable was open), so no text is lost.
  void FinishCopy(bool inside_variable);

 private:
  struct Geometry {
    int width = 0;
    int indent = 0;
    bool own = true;  ///< The line's own width and indent: a cut with them clears `noOwnBreak`.
  };
  enum class After { kGoOn, kLineDone };

  Geometry Choose();
  void Scan();
  void TakeUnit();
  void AttachClosingMarks(bool after_variable);
  bool ContinueName();
  void Substitute();
  After AfterVariable();
  After CutInScan();
  bool Extend();
  void LineEnd();
  void LineEndRest();
  void EmptyLine();
  void Cut(const Geometry& g, bool exact);
  void PutOwnLineEnd();
  void Append(const uint8_t* bytes, int count);
  void Take(int count);
  void WritePending(int indent);

  MergeMessages& errors_;
  BlockIo& io_;
  const VariableTable& table_;
  PassState& st_;
  /// Bytes of pending text.
  int pendingCount_ = 0;
  /// The last single-byte unit taken allows a cut after it.
  bool breakAllowed_ = false;
  const uint8_t* text_ = nullptr;
  int length_ = 0;
  int pos_ = 0;
  // The pending text, with room behind it for the fillers the line-break search inserts.
  std::array<uint8_t, kReflowBufferBytes + kLineBufferBytes + 8> buffer_{};
};

}  // namespace xj

#endif  // XJ_MERGE_REFLOW_H_
