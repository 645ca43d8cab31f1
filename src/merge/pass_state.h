// The state of one copy's pass over the master file, shared by the plain copying of lines and
// the re-flow of marked paragraphs: the current and previous line's type, width and indent, an
// open variable name, and the end mark. The master pass owns it; it and the re-flow change it
// only through the named steps below, and read it through the accessors.
#ifndef XJ_MERGE_PASS_STATE_H_
#define XJ_MERGE_PASS_STATE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "merge/merge_messages.h"
#include "merge/variable_entry.h"

namespace xj {

/// Size of the pass's line buffer; longer lines are handled in parts of this size.
constexpr int kLineBufferBytes = 1024;

/// How a line of the master file ends.
enum class LineType : uint8_t {
  kHard,  ///< CR LF: the line ends its paragraph.
  kSoft,  ///< CR CR LF, or a part of a line longer than the line buffer: the paragraph goes on.
};

/// The pass state; all of it empty at the start of every copy.
class PassState {
 public:
  /// Empties the state for a new copy.
  void StartCopy() { *this = PassState{}; }

  /// The next line is about to be read: the current line's facts become the previous line's,
  /// and the indent is 0 until a body line sets it. A declaration or a re-flow mark between two
  /// body lines leaves the width and the own-break flag of the body line before it.
  void NextLine() {
    prev_ = line_;
    line_.indent = 0;
  }
  /// The line read ended with a line end of `type`; `end_mark_follows`: the end mark (or the
  /// file's physical end) comes right after it.
  void EndLine(LineType type, bool end_mark_follows) {
    line_.type = type;
    endMarkSeen_ = end_mark_follows;
    lineContinues_ = false;
  }
  /// The line read filled the line buffer: it goes on as a soft line, and the rest follows
  /// without a line end between.
  void CutLongLine() {
    line_.type = LineType::kSoft;
    lineContinues_ = true;
  }
  /// No line was read: the master file's text has ended.
  void EndText() { lineContinues_ = false; }
  /// The line read was a declaration or a re-flow mark, which is no line of the copy: the line
  /// type stays that of the line before.
  void SkipLine() { line_.type = prev_.type; }
  /// The line read is a body line of `width` bytes (trailing blanks not counted) with `indent`
  /// leading NUL bytes and `bytes` bytes after them.
  void StartBodyLine(uint16_t width, uint16_t indent, uint16_t bytes) {
    line_.width = width;
    line_.indent = indent;
    line_.noOwnBreak = true;
    lineBytes_ = bytes;
  }
  /// A line of the copy was ended with the current line's own width and indent.
  void NoteOwnBreak() { line_.noOwnBreak = false; }
  /// An empty soft line inside a re-flowed paragraph: the lines after it keep the width and
  /// indent of the last line with text.
  void KeepLastTextGeometry() {
    line_.width = prev_.width;
    line_.indent = prev_.indent;
  }
  /// A re-flow mark: the paragraph that follows is re-flowed.
  void StartReflow() { reflowOn_ = true; }
  /// The re-flowed paragraph ended with a hard line end.
  void EndReflow() { reflowOn_ = false; }

  /// A caret opened a variable name: it is empty, and collected from here on.
  void OpenName() {
    name_.open = true;
    name_.length = 0;
    name_.warned = false;
  }
  /// Adds the bytes of `text` from `pos` up to the next caret (or the end, `n`) to the open name,
  /// two-byte characters whole: the first 40 bytes are kept, the 41st shows message 11 once
  /// through `errors`, later ones are dropped. Returns the position of the caret, or `n`.
  int CollectName(const uint8_t* text, int pos, int n, MergeMessages& errors);
  /// The closing caret: the name is complete.
  void CloseName() { name_.open = false; }

  /// How the current line ends.
  LineType lineType() const { return line_.type; }
  /// How the line before ended.
  LineType prevLineType() const { return prev_.type; }
  /// Width of the current line, indent included, trailing blanks not.
  uint16_t lineWidth() const { return line_.width; }
  /// `lineWidth` of the previous body line.
  uint16_t prevLineWidth() const { return prev_.width; }
  /// Leading NUL bytes of the current line.
  uint16_t lineIndent() const { return line_.indent; }
  /// `lineIndent` of the previous line (0 after a declaration line or a re-flow mark).
  uint16_t prevLineIndent() const { return prev_.indent; }
  /// Bytes of the current body line after its indent.
  uint16_t lineBytes() const { return lineBytes_; }
  /// A variable name is open, also across a line end.
  bool varOpen() const { return name_.open; }
  /// The end mark directly followed the last line end.
  bool endMarkSeen() const { return endMarkSeen_; }
  /// The current paragraph is re-flowed.
  bool reflowOn() const { return reflowOn_; }
  /// No cut was made with the previous body line's own width and indent by its end.
  bool prevNoOwnBreak() const { return prev_.noOwnBreak; }
  /// The line was longer than the line buffer: more of it follows.
  bool lineContinues() const { return lineContinues_; }
  /// The name collected so far.
  std::string_view nameView() const {
    return std::string_view(reinterpret_cast<const char*>(name_.bytes.data()), name_.length);
  }

 private:
  /// The facts of one line that the next line's re-flow looks back at.
  struct Line {
    LineType type = LineType::kHard;
    uint16_t width = 0;   ///< Indent included, trailing blanks not.
    uint16_t indent = 0;  ///< Leading NUL bytes.
    /// No cut was made with the line's own width and indent (yet, while it is the current one).
    bool noOwnBreak = false;
  };
  /// A variable name between carets, collected across line ends.
  struct Name {
    std::array<uint8_t, kMaxNameBytes + 1> bytes{};
    uint16_t length = 0;
    bool open = false;
    bool warned = false;  ///< Message 11 was shown for its 41st byte.
  };

  /// Adds one byte to the open name by the rule of `CollectName`.
  void CollectNameByte(uint8_t byte, MergeMessages& errors);

  Line line_;
  uint16_t lineBytes_ = 0;
  bool lineContinues_ = false;
  bool endMarkSeen_ = false;
  Line prev_;
  bool reflowOn_ = false;
  Name name_;
};

}  // namespace xj

#endif  // XJ_MERGE_PASS_STATE_H_
