// The state of one copy's pass over the master file, shared by the plain copying of lines and
// the re-flow of marked paragraphs: the current and previous line's type, width and indent, an
// open variable name, and the end mark.
#ifndef XJ_MERGE_PASS_STATE_H_
#define XJ_MERGE_PASS_STATE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "merge/variable_entry.h"

namespace xj {

/// Size of the pass's line buffer; longer lines are handled in parts of this size.
constexpr int kLineBufferBytes = 1024;

/// The pass state; all of it 0 at the start of every copy.
struct PassState {
  uint8_t lineType = 0;        ///< 1 when the current line ended with CR CR LF, 0 with CR LF.
  uint8_t prevLineType = 0;    ///< `lineType` of the line before.
  uint16_t lineWidth = 0;      ///< Width of the current line, indent included, trailing blanks not.
  uint16_t prevLineWidth = 0;  ///< `lineWidth` of the previous body line.
  uint16_t lineIndent = 0;     ///< Leading NUL bytes of the current line.
  uint16_t prevLineIndent = 0;  ///< `lineIndent` of the previous line (0 after a header line).
  uint16_t lineBytes = 0;       ///< Bytes of the current line not yet processed.
  bool varOpen = false;         ///< A bracketed variable is open across a line end.
  bool endMarkSeen = false;     ///< The end mark directly followed the last line end.
  bool reflowOn = false;        ///< The current paragraph is re-flowed.
  uint16_t nameLength = 0;      ///< Bytes of the open variable's name collected so far.
  bool nameWarned = false;      ///< Message 11 was shown for the open name's 41st byte.
  bool noOwnBreak = false;      ///< No cut was made with the current line's own geometry yet.
  bool prevNoOwnBreak = false;  ///< `noOwnBreak` at the end of the previous body line.
  bool lineContinues = false;   ///< The line was longer than the line buffer: more of it follows.
  std::array<uint8_t, kMaxNameBytes + 1> name{};  ///< The open variable's name.

  /// The name collected so far.
  std::string_view nameView() const {
    return std::string_view(reinterpret_cast<const char*>(name.data()), nameLength);
  }
};

}  // namespace xj

#endif  // XJ_MERGE_PASS_STATE_H_
