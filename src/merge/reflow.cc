// Paragraph re-flow.
#include "merge/reflow.h"

#include <algorithm>
#include <cstring>

#include "merge/references.h"
#include "text/line_break.h"
#include "text/reflow_units.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCaret;

}  // namespace

void Reflow::StartCopy() { pendingCount_ = 0; }

// While the line before has had no cut of its own, its measures rule the cuts in a soft line: a
// previous width of 60 and indent of 4 give cuts at 56 bytes after a 4-byte indent. The flag own
// makes Cut note the break, after which the next soft line goes by its own measures.
Reflow::Geometry Reflow::Choose() {
  Geometry g;
  if (st_.lineType() == LineType::kSoft) {
    if (st_.prevNoOwnBreak()) {
      g = {st_.prevLineWidth() - st_.prevLineIndent(), st_.prevLineIndent(), false};
    } else {
      g = {st_.lineWidth() - st_.lineIndent(), st_.lineIndent(), true};
    }
  } else if (st_.prevLineType() == LineType::kSoft && st_.prevLineWidth() >= st_.lineWidth()) {
    // The last line may be as wide as the soft line before it; a cut with that width is not
    // one of the line's own.
    g = {st_.prevLineWidth() - st_.lineIndent(), st_.lineIndent(), false};
  } else {
    g = {st_.lineWidth() - st_.lineIndent(), st_.lineIndent(), true};
  }
  // The indent can exceed a width taken from the line before: previous width 10 and own indent 12
  // give -2, which becomes 0.
  g.width = std::max(g.width, 0);
  return g;
}

void Reflow::WritePending(int indent) {
  for (int i = 0; i < indent; ++i) io_.PutByte(0);
  for (int i = 0; i < pendingCount_; ++i) io_.PutByte(buffer_[i]);
  pendingCount_ = 0;
}

void Reflow::Append(const uint8_t* bytes, int count) {
  if (pendingCount_ + count > kReflowBufferBytes) {
    // More pending text than the buffer holds (a very long unbroken word): what is pending goes
    // out as a line of its own, so nothing is lost.
    WritePending(Choose().indent);
    io_.PutCrCrLf();
  }
  std::memcpy(buffer_.data() + pendingCount_, bytes, static_cast<size_t>(count));
  pendingCount_ += count;
}

void Reflow::Take(int count) {
  Append(text_ + pos_, count);
  pos_ += count;
}

// The caller writes the line end. Both positions from FindLineBreak are those of last bytes: with
// lineEnd 9 and textEnd 14, bytes 0 to 9 go out and 5 move to the front. An exact cut, after a
// variable that just fills the line, takes the line's own indent and counts as its own break even
// where Choose went by the line before.
void Reflow::Cut(const Geometry& g, bool exact) {
  if (pendingCount_ == 0) return;
  LineBreak br = FindLineBreak(buffer_.data(), pendingCount_ - 1, g.width);
  int indent = exact ? st_.lineIndent() : g.indent;
  for (int i = 0; i < indent; ++i) io_.PutByte(0);
  for (int i = 0; i <= br.lineEnd; ++i) io_.PutByte(buffer_[i]);
  int rest = br.textEnd - br.lineEnd;
  std::memmove(buffer_.data(), buffer_.data() + br.lineEnd + 1, static_cast<size_t>(rest));
  pendingCount_ = rest;
  if (g.own || exact) st_.NoteOwnBreak();
}

void Reflow::PutOwnLineEnd() {
  if (st_.lineType() == LineType::kSoft) {
    io_.PutCrCrLf();
  } else {
    io_.PutCrLf();
    st_.EndReflow();
  }
}

void Reflow::TakeUnit() {
  uint8_t b = text_[pos_];
  if (text::StartsPair(b)) {
    Take(pos_ + 1 < length_ ? 2 : 1);
  } else if (IsBreakChar(b)) {
    Take(1);
    breakAllowed_ = true;
  } else if (b == 0) {
    ++pos_;  // fill from an earlier justification is dropped
    breakAllowed_ = true;
  } else {
    Take(1);
    breakAllowed_ = false;
  }
}

// Runs before the width is tested, so that closing marks stay with the text they follow. Both
// sizes may alternate: for a two-byte, a one-byte and a two-byte mark, the first round takes two,
// the second one, and the third none, which ends the loop.
void Reflow::AttachClosingMarks(bool after_variable) {
  for (;;) {
    bool took = false;
    while (length_ - pos_ >= 2 && IsDoubleClosing(text_[pos_], text_[pos_ + 1], after_variable)) {
      Take(2);
      took = true;
    }
    while (length_ - pos_ >= 1 && IsAsciiClosing(text_[pos_])) {
      Take(1);
      took = true;
    }
    if (!took) return;
  }
}

bool Reflow::ContinueName() {
  pos_ = st_.CollectName(text_, pos_, length_, errors_);
  if (pos_ >= length_) {
    // The name stays open across the line end.
    if (st_.endMarkSeen() && !st_.lineContinues()) errors_.ShowError(kBadVariableName);
    return false;
  }
  ++pos_;  // the closing caret
  st_.CloseName();
  return true;
}

void Reflow::Substitute() {
  static constexpr uint8_t kCarets[2] = {kCaret, kCaret};
  Substitution s = ResolveReference(st_.nameView(), table_, errors_);
  switch (s.kind) {
    case Substitution::kEmptyName:
      Append(kCarets, 2);
      break;
    case Substitution::kValue:
      Append(reinterpret_cast<const uint8_t*>(s.value.data()), static_cast<int>(s.value.size()));
      break;
    case Substitution::kUndeclared:
      Append(kCarets, 1);
      Append(reinterpret_cast<const uint8_t*>(st_.nameView().data()),
             static_cast<int>(st_.nameView().size()));
      Append(kCarets, 1);
      break;
  }
}

Reflow::After Reflow::AfterVariable() {
  Substitute();
  AttachClosingMarks(true);
  for (;;) {
    Geometry g = Choose();
    // With a width of 0, nothing pending would pass as an exactly full line and write a line end
    // without text, hence the test for 0.
    if (pendingCount_ == 0 || pendingCount_ < g.width) return After::kGoOn;
    if (pendingCount_ == g.width) {
      Cut(g, true);
      if (pos_ >= length_) {
        PutOwnLineEnd();
        return After::kLineDone;
      }
      io_.PutCrCrLf();
      while (pos_ < length_ && text_[pos_] == ' ') ++pos_;
      if (pos_ >= length_) {
        LineEnd();
        return After::kLineDone;
      }
      return After::kGoOn;
    }
    Cut(g, false);
    io_.PutCrCrLf();
  }
}

// Reads on past the width to the end of the word, so that Cut sees it whole. False means that a
// variable name is still open at the line end; the pending text then waits until ReflowLine takes
// the name up again.
bool Reflow::Extend() {
  while (pos_ < length_) {
    uint8_t b = text_[pos_];
    if (text::StartsPair(b)) {
      TakeUnit();
      break;
    }
    if (b == kCaret) {
      // A word that runs into a variable: the value joins the word and the cut falls after it.
      ++pos_;
      st_.OpenName();
      if (!ContinueName()) return false;
      Substitute();
      AttachClosingMarks(true);
      break;
    }
    bool ends = b == 0 || IsBreakChar(b);
    TakeUnit();
    if (ends) break;
    int before = pendingCount_;
    AttachClosingMarks(false);
    if (pendingCount_ != before) break;
  }
  return true;
}

Reflow::After Reflow::CutInScan() {
  if (!breakAllowed_ && !Extend()) return After::kLineDone;  // a name runs on to the next line
  Cut(Choose(), false);
  if (pos_ < length_) {
    io_.PutCrCrLf();
    return After::kGoOn;
  }
  if (pendingCount_ == 0) {
    PutOwnLineEnd();
  } else {
    io_.PutCrCrLf();
    LineEndRest();
  }
  return After::kLineDone;
}

void Reflow::LineEnd() {
  Geometry g = Choose();
  if (pendingCount_ > 0 && pendingCount_ >= g.width) {
    Cut(g, false);
    if (pendingCount_ == 0) {
      PutOwnLineEnd();
    } else {
      io_.PutCrCrLf();
      LineEndRest();
    }
    return;
  }
  LineEndRest();
}

// A soft line normally writes nothing here: its pending text waits for the next line to join it,
// which is how the paragraph fills up. When the end mark follows, no line will come, so the text
// goes out at once.
void Reflow::LineEndRest() {
  if (st_.lineContinues()) return;  // the rest of an over-long line follows
  if (st_.lineType() == LineType::kSoft) {
    if (st_.endMarkSeen()) {
      WritePending(st_.lineIndent());
      io_.PutCrCrLf();
    }
    return;
  }
  WritePending(st_.lineIndent());
  io_.PutCrLf();
  st_.EndReflow();
}

void Reflow::EmptyLine() {
  // The pending text goes out without a line end because the empty line's own end closes it.
  if (st_.prevLineType() == LineType::kSoft && pendingCount_ > 0) WritePending(0);
  if (st_.lineType() == LineType::kSoft) {
    io_.PutCrCrLf();
    st_.KeepLastTextGeometry();
  } else {
    io_.PutCrLf();
    st_.EndReflow();
  }
}

void Reflow::Scan() {
  while (pos_ < length_) {
    if (text_[pos_] == kCaret) {
      ++pos_;
      st_.OpenName();
      if (!ContinueName()) return;
      if (AfterVariable() == After::kLineDone) return;
      continue;
    }
    TakeUnit();
    AttachClosingMarks(false);
    if (pos_ >= length_) break;
    if (pendingCount_ >= Choose().width && CutInScan() == After::kLineDone) return;
  }
  LineEnd();
}

void Reflow::ReflowLine(const uint8_t* text, int length) {
  text_ = text;
  length_ = length;
  pos_ = 0;
  // Tested before the empty line, because a name may run across one; after the closing caret the
  // rest of the line is scanned as usual.
  if (st_.varOpen()) {
    if (!ContinueName()) return;
    if (AfterVariable() == After::kLineDone) return;
    Scan();
    return;
  }
  if (length == 0) {
    EmptyLine();
    return;
  }
  Scan();
}

// Text is left over when a soft line waited for a successor or a name was still open at the end.
// In the second case the copy stops in mid-line, without a line end.
void Reflow::FinishCopy(bool inside_variable) {
  if (pendingCount_ == 0) return;
  WritePending(0);
  if (!inside_variable) io_.PutCrCrLf();
}

}  // namespace xj
