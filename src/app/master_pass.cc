// The master-file pass and substitution.
#include "app/master_pass.h"

#include <cstring>

#include "app/reflow.h"

namespace xj {

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCaret = '^';

}  // namespace

Substitution ResolveReference(std::string_view name, const VariableTable& table,
                              ErrorMessages& errors) {
  if (name.empty()) {
    errors.ShowError(kBadVariableName);
    return {Substitution::kEmptyName, {}};
  }
  if (const VariableEntry* row = table.LookupVariable(name)) {
    return {Substitution::kValue, row->value.view()};
  }
  errors.ShowError(kUndeclaredVariable);
  return {Substitution::kUndeclared, {}};
}

void CollectNameByte(PassState& st, uint8_t byte, ErrorMessages& errors) {
  if (st.nameLength < kMaxNameBytes) {
    st.name[st.nameLength++] = byte;
    return;
  }
  if (!st.nameWarned) {
    errors.ShowError(kBadVariableName);
    st.nameWarned = true;
  }
}

int CollectNameUpToCaret(PassState& st, const uint8_t* text, int pos, int n,
                         ErrorMessages& errors) {
  while (pos < n && text[pos] != kCaret) {
    int size = text[pos] >= 0x80 && pos + 1 < n ? 2 : 1;
    for (int k = 0; k < size; ++k) CollectNameByte(st, text[pos + k], errors);
    pos += size;
  }
  return pos;
}

int MasterPass::Peek(int k) {
  size_t want = readPos_ + static_cast<size_t>(k);
  if (want >= io_.masterEnd() && !io_.masterEof()) {
    // Keep the unread bytes and fill the buffer up behind them.
    io_.RefillMasterBuffer(readPos_);
    readPos_ = 0;
    want = static_cast<size_t>(k);
  }
  if (want >= io_.masterEnd()) return -1;
  return io_.masterBuffer()[want];
}

void MasterPass::Take(int n) { readPos_ += static_cast<size_t>(n); }

void MasterPass::TakePlainBytes() {
  const uint8_t* buffer = io_.masterBuffer().data();
  const size_t end = io_.masterEnd();
  size_t pos = readPos_;
  int length = lineLength_;
  // While the buffer holds the byte and the one after it and the line buffer has room for a
  // pair, a byte that is neither CR nor the end mark is taken as the loop in ReadLine takes it.
  while (pos + 1 < end && length + 2 <= kLineBufferBytes) {
    uint8_t b = buffer[pos];
    if (b == kCr || b == kEndMark) break;
    line_[length++] = b;
    if (b >= 0x80) {
      line_[length++] = buffer[pos + 1];
      pos += 2;
    } else {
      pos += 1;
    }
  }
  readPos_ = pos;
  lineLength_ = length;
}

MasterPass::LineRead MasterPass::ReadLine() {
  lineLength_ = carried_;
  carried_ = 0;
  st_.lineContinues = false;
  for (;;) {
    TakePlainBytes();
    int b = Peek(0);
    if (b < 0) {
      // A master file without its end mark ends at its physical end; the last line is taken as
      // one ended by CR LF and the end mark.
      if (lineLength_ == 0) return LineRead::kFinished;
      st_.lineType = 0;
      st_.endMarkSeen = true;
      return LineRead::kLine;
    }
    if (b == kEndMark) return LineRead::kFinished;
    if (b == kCr) {
      int b1 = Peek(1);
      int b2 = Peek(2);
      int ending = 0;
      if (b1 == kCr && b2 == kLf) {
        st_.lineType = 1;
        ending = 3;
      } else if (b1 == kLf) {
        st_.lineType = 0;
        ending = 2;
      }
      if (ending) {
        // The physical end of a master file without end mark counts as its end mark.
        int after = Peek(ending);
        st_.endMarkSeen = after == kEndMark || after < 0;
        Take(ending);
        return LineRead::kLine;
      }
    }
    if (lineLength_ >= kLineBufferBytes) {
      // The line buffer is full: this part goes on as the line, and the rest follows as a
      // continuation without a line end between.
      st_.lineType = 1;
      st_.lineContinues = true;
      return LineRead::kLine;
    }
    if (b >= 0x80) {
      if (lineLength_ + 2 > kLineBufferBytes) {
        st_.lineType = 1;
        st_.lineContinues = true;
        return LineRead::kLine;
      }
      int trail = Peek(1);
      line_[lineLength_++] = static_cast<uint8_t>(b);
      Take(1);
      if (trail >= 0) {
        line_[lineLength_++] = static_cast<uint8_t>(trail);
        Take(1);
      }
      continue;
    }
    line_[lineLength_++] = static_cast<uint8_t>(b);
    Take(1);
  }
}

uint16_t MasterPass::MeasureWidth() const {
  int end = 0;  // one past the last byte that is not a trailing blank
  for (int i = 0; i < lineLength_;) {
    if (line_[i] >= 0x80 && i + 1 < lineLength_) {
      if (!(line_[i] == 0x81 && line_[i + 1] == 0x40)) end = i + 2;
      i += 2;
    } else {
      if (line_[i] != ' ') end = i + 1;
      i += 1;
    }
  }
  return static_cast<uint16_t>(end);
}

void MasterPass::PutReference() {
  Substitution s = ResolveReference(st_.nameView(), table_, errors_);
  switch (s.kind) {
    case Substitution::kEmptyName:
      io_.PutByte(kCaret);
      io_.PutByte(kCaret);
      break;
    case Substitution::kValue:
      io_.PutBytes(reinterpret_cast<const uint8_t*>(s.value.data()), s.value.size());
      break;
    case Substitution::kUndeclared:
      io_.PutByte(kCaret);
      for (char c : st_.nameView()) io_.PutByte(static_cast<uint8_t>(c));
      io_.PutByte(kCaret);
      break;
  }
}

void MasterPass::CopyLine() {
  st_.noOwnBreak = false;
  const uint8_t* text = line_.data() + st_.lineIndent;
  int n = st_.lineBytes;
  if (!st_.varOpen) {
    for (int i = 0; i < st_.lineIndent; ++i) io_.PutByte(0);
  }
  int i = 0;
  while (i < n) {
    if (st_.varOpen) {
      // Inside a name: collect up to the closing caret.
      i = CollectNameUpToCaret(st_, text, i, n, errors_);
      if (i >= n) break;
      ++i;  // the closing caret
      st_.varOpen = false;
      PutReference();
      continue;
    }
    if (text[i] == kCaret) {
      st_.varOpen = true;
      st_.nameLength = 0;
      st_.nameWarned = false;
      ++i;
      continue;
    }
    // The text up to the next caret goes out as it is; a two-byte character is no caret.
    int run = i;
    while (run < n && text[run] != kCaret) run += text[run] >= 0x80 && run + 1 < n ? 2 : 1;
    io_.PutBytes(text + i, static_cast<size_t>(run - i));
    i = run;
  }
  if (st_.lineContinues) return;
  if (st_.varOpen) {
    // The name goes on with the next line; no line end is written.
    if (st_.endMarkSeen) errors_.ShowError(kBadVariableName);
    return;
  }
  if (st_.lineType == 1) {
    io_.PutCrCrLf();
  } else {
    io_.PutCrLf();
  }
}

DeclarationResult MasterPass::Declare(int length, int kind) {
  // The line end goes behind the declaration for the time of the call; the bytes it covers
  // may be the start of the rest of a long line.
  uint8_t covered[2] = {line_[length], line_[length + 1]};
  line_[length] = kCr;
  line_[length + 1] = kLf;
  std::string_view decl(reinterpret_cast<const char*>(line_.data()),
                        static_cast<size_t>(length + 2));
  DeclarationResult result = declarations_.HandleDeclarationLine(decl, kind);
  line_[length] = covered[0];
  line_[length + 1] = covered[1];
  return result;
}

int MasterPass::LastNameSeparator() const {
  int last = -1;
  for (int i = 3; i < lineLength_;) {
    if (line_[i] >= 0x80) {
      i += 2;
      continue;
    }
    if (line_[i] == ',') last = i;
    ++i;
  }
  return last;
}

PassResult MasterPass::Run() {
  st_ = PassState{};
  carried_ = 0;
  reader_.StartRecord();
  io_.StartCopyOutput();
  reflow_.StartCopy();
  readPos_ = 0;
  bool continuation = false;
  for (;;) {
    if (st_.endMarkSeen) break;
    st_.prevLineType = st_.lineType;
    st_.prevLineWidth = st_.lineWidth;
    st_.prevLineIndent = st_.lineIndent;
    st_.lineIndent = 0;
    if (ReadLine() == LineRead::kFinished) break;
    bool part = continuation;
    continuation = st_.lineContinues;
    uint16_t width = MeasureWidth();
    if (!part && lineLength_ >= 2 && line_[0] == '@') {
      uint8_t k = line_[1];
      if (k == 'R' || k == 'r') {
        st_.reflowOn = true;
        st_.lineType = st_.prevLineType;
        continue;
      }
      if (k == '1' || k == '2' || k == '3') {
        // A list of names longer than the line buffer is declared up to its last comma in the
        // buffer, and the rest goes on as a kind-1 line of its own.
        int cut = k == '1' && continuation ? LastNameSeparator() : -1;
        if (Declare(cut >= 0 ? cut : lineLength_, k - '0') == DeclarationResult::kAbandonCopy) {
          files_.DeleteCopy();
          return PassResult::kEndRun;
        }
        if (cut >= 0) {
          int rest = lineLength_ - cut - 1;
          std::memmove(line_.data() + 3, line_.data() + cut + 1, static_cast<size_t>(rest));
          carried_ = 3 + rest;
        } else if (continuation) {
          // Any other declaration longer than the line buffer: the part beyond it is skipped,
          // and said so.
          errors_.ShowError(kBadVariableName);
          while (st_.lineContinues && ReadLine() == LineRead::kLine) {
          }
        }
        continuation = false;
        st_.lineType = st_.prevLineType;
        continue;
      }
    }
    st_.lineWidth = width;
    st_.prevNoOwnBreak = st_.noOwnBreak;
    st_.noOwnBreak = true;
    int indent = 0;
    if (!part) {
      while (indent < lineLength_ && line_[indent] == 0) ++indent;
    }
    st_.lineIndent = static_cast<uint16_t>(indent);
    st_.lineBytes = static_cast<uint16_t>(lineLength_ - indent);
    if (st_.reflowOn) {
      reflow_.ReflowLine(line_.data() + indent, st_.lineBytes);
    } else {
      CopyLine();
    }
  }
  // Pending re-flow text is written; inside an open variable it goes without a line end.
  reflow_.FinishCopy(st_.varOpen);
  io_.FinishCopy();
  return PassResult::kDone;
}

}  // namespace xj
