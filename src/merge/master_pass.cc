// The master-file pass and substitution.
#include "merge/master_pass.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "merge/references.h"
#include "text/text_bytes.h"
#include "text/variable_kind.h"

namespace xj {

namespace {

constexpr uint8_t kCr = text::kCarriageReturn;
constexpr uint8_t kLf = text::kLineFeed;
using text::kCaret;
/// The letter after the '@' of a re-flow mark, in either case.
constexpr char kReflowMark = 'R';
constexpr char kReflowMarkLower = 'r';

// True when the byte at `pos` begins a character of text whose byte at `from` begins one. The
// byte after one below 0x80 always begins a character (that byte is a character of its own or
// the second byte of a pair), so only the run of high bytes right before `pos` counts: they pair
// up from its start.
bool BeginsCharacter(const uint8_t* text, size_t from, size_t pos) {
  size_t run = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time, the one nearest `pos` the highest: a line of Chinese text is one
    // long run, and the low byte that ends it is the highest one with its top bit clear.
    constexpr uint64_t kTopBits = 0x8080808080808080;
    while (pos - run >= from + 8) {
      uint64_t word;
      std::memcpy(&word, text + pos - run - 8, sizeof word);
      if (uint64_t low = ~word & kTopBits) {
        run += static_cast<size_t>(std::countl_zero(low) / 8);
        return run % 2 == 0;
      }
      run += 8;
    }
  }
  while (pos - run > from && text::StartsPair(text[pos - run - 1])) ++run;
  return run % 2 == 0;
}

// The first byte of `text[from, limit)` that is `a` or `b` and begins a character (`from`
// beginning one), or `limit`: what a walk over the characters would stop at, found without one.
size_t FindAtCharacter(const uint8_t* text, size_t from, size_t limit, uint8_t a, uint8_t b) {
  size_t pos = from;
  while (pos < limit) {
    const void* found_a = std::memchr(text + pos, a, limit - pos);
    size_t next =
        found_a ? static_cast<size_t>(static_cast<const uint8_t*>(found_a) - text) : limit;
    if (b != a && next > pos) {
      const void* found_b = std::memchr(text + pos, b, next - pos);
      if (found_b) next = static_cast<size_t>(static_cast<const uint8_t*>(found_b) - text);
    }
    if (next == limit || BeginsCharacter(text, from, next)) return next;
    pos = next + 1;  // the second byte of a pair; the byte after it begins a character
  }
  return limit;
}

}  // namespace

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
  const size_t from = readPos_;
  // The loop in ReadLine takes a character whole here when the buffer holds the byte after its
  // first byte and the line buffer has room for a pair: a first byte before `limit`. Up to the
  // first CR or end mark that begins a character all of them are plain.
  if (from + 1 >= io_.masterEnd() || lineLength_ + 2 > kLineBufferBytes) return;
  const size_t limit =
      std::min(io_.masterEnd() - 1, from + static_cast<size_t>(kLineBufferBytes - 1 - lineLength_));
  size_t pos = FindAtCharacter(buffer, from, limit, kCr, kEndMark);
  // Without such a byte the loop ends at the first character after `limit - 1`, which is one
  // byte further when a pair begins there.
  if (pos == limit && limit > from && text::StartsPair(buffer[limit - 1]) &&
      BeginsCharacter(buffer, from, limit - 1)) {
    ++pos;
  }
  std::memcpy(line_.data() + lineLength_, buffer + from, pos - from);
  lineLength_ += static_cast<int>(pos - from);
  readPos_ = pos;
}

MasterPass::LineRead MasterPass::ReadLine() {
  lineLength_ = carried_;
  carried_ = 0;
  for (;;) {
    TakePlainBytes();
    int b = Peek(0);
    if (b < 0) {
      // A master file without its end mark ends at its physical end; the last line is taken as
      // one ended by CR LF and the end mark.
      if (lineLength_ == 0) {
        st_.EndText();
        return LineRead::kFinished;
      }
      st_.EndLine(LineType::kHard, true);
      return LineRead::kLine;
    }
    if (b == kEndMark) {
      st_.EndText();
      return LineRead::kFinished;
    }
    if (b == kCr) {
      int b1 = Peek(1);
      int b2 = Peek(2);
      int ending = 0;
      LineType type = LineType::kHard;
      if (b1 == kCr && b2 == kLf) {
        type = LineType::kSoft;
        ending = 3;
      } else if (b1 == kLf) {
        ending = 2;
      }
      if (ending) {
        // The physical end of a master file without end mark counts as its end mark.
        int after = Peek(ending);
        st_.EndLine(type, after == kEndMark || after < 0);
        Take(ending);
        return LineRead::kLine;
      }
    }
    if (lineLength_ >= kLineBufferBytes) {
      // The line buffer is full: this part goes on as the line, and the rest follows as a
      // continuation without a line end between.
      st_.CutLongLine();
      return LineRead::kLine;
    }
    if (text::StartsPair(static_cast<uint8_t>(b))) {
      if (lineLength_ + 2 > kLineBufferBytes) {
        st_.CutLongLine();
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
  // A last byte other than a space and the full-width blank's second byte ends no blank, whether
  // it is a character of its own or the second byte of a pair: the line has no trailing blanks.
  if (lineLength_ == 0) return 0;
  const uint8_t last = line_[lineLength_ - 1];
  if (last != text::kSpace && last != text::kFullWidthBlankTrail) {
    return static_cast<uint16_t>(lineLength_);
  }
  int end = 0;  // one past the last byte that is not a trailing blank
  for (int i = 0; i < lineLength_;) {
    if (text::StartsPair(line_[i]) && i + 1 < lineLength_) {
      if (!text::IsFullWidthBlank(line_[i], line_[i + 1])) end = i + 2;
      i += 2;
    } else {
      if (line_[i] != text::kSpace) end = i + 1;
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
  st_.NoteOwnBreak();
  const uint8_t* text = line_.data() + st_.lineIndent();
  int n = st_.lineBytes();
  if (!st_.varOpen()) {
    for (int i = 0; i < st_.lineIndent(); ++i) io_.PutByte(0);
  }
  int i = 0;
  while (i < n) {
    if (st_.varOpen()) {
      // Inside a name: collect up to the closing caret.
      i = st_.CollectName(text, i, n, errors_);
      if (i >= n) break;
      ++i;  // the closing caret
      st_.CloseName();
      PutReference();
      continue;
    }
    if (text[i] == kCaret) {
      st_.OpenName();
      ++i;
      continue;
    }
    // The text up to the next caret goes out as it is; a two-byte character is no caret.
    auto run = static_cast<int>(
        FindAtCharacter(text, static_cast<size_t>(i), static_cast<size_t>(n), kCaret, kCaret));
    io_.PutBytes(text + i, static_cast<size_t>(run - i));
    i = run;
  }
  if (st_.lineContinues()) return;
  if (st_.varOpen()) {
    // The name goes on with the next line; no line end is written.
    if (st_.endMarkSeen()) errors_.ShowError(kBadVariableName);
    return;
  }
  if (st_.lineType() == LineType::kSoft) {
    io_.PutCrCrLf();
  } else {
    io_.PutCrLf();
  }
}

DeclarationResult MasterPass::Declare(int length, VariableKind kind) {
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
    if (text::StartsPair(line_[i])) {
      i += 2;
      continue;
    }
    if (line_[i] == ',') last = i;
    ++i;
  }
  return last;
}

PassResult MasterPass::Run() {
  st_.StartCopy();
  carried_ = 0;
  io_.StartCopyOutput();
  reflow_.StartCopy();
  readPos_ = 0;
  bool continuation = false;
  for (;;) {
    if (st_.endMarkSeen()) break;
    st_.NextLine();
    if (ReadLine() == LineRead::kFinished) break;
    bool part = continuation;
    continuation = st_.lineContinues();
    uint16_t width = MeasureWidth();
    if (!part && lineLength_ >= 2 && line_[0] == text::kDeclarationMark) {
      const auto k = static_cast<char>(line_[1]);
      if (k == kReflowMark || k == kReflowMarkLower) {
        st_.StartReflow();
        st_.SkipLine();
        continue;
      }
      if (const std::optional<VariableKind> kind = text::KindOfDigit(k)) {
        // A list of names longer than the line buffer is declared up to its last comma in the
        // buffer, and the rest goes on as a kind-1 line of its own.
        int cut = *kind == VariableKind::kData && continuation ? LastNameSeparator() : -1;
        if (Declare(cut >= 0 ? cut : lineLength_, *kind) == DeclarationResult::kAbandonCopy) {
          return PassResult::kAbandoned;
        }
        if (cut >= 0) {
          int rest = lineLength_ - cut - 1;
          std::memmove(line_.data() + 3, line_.data() + cut + 1, static_cast<size_t>(rest));
          carried_ = 3 + rest;
        } else if (continuation) {
          // Any other declaration longer than the line buffer: the part beyond it is skipped,
          // and said so.
          errors_.ShowError(kBadVariableName);
          while (st_.lineContinues() && ReadLine() == LineRead::kLine) {
          }
        }
        continuation = false;
        st_.SkipLine();
        continue;
      }
    }
    int indent = 0;
    if (!part) {
      while (indent < lineLength_ && line_[indent] == 0) ++indent;
    }
    st_.StartBodyLine(width, static_cast<uint16_t>(indent),
                      static_cast<uint16_t>(lineLength_ - indent));
    if (st_.reflowOn()) {
      reflow_.ReflowLine(line_.data() + indent, st_.lineBytes());
    } else {
      CopyLine();
    }
  }
  // Pending re-flow text is written; inside an open variable it goes without a line end.
  reflow_.FinishCopy(st_.varOpen());
  io_.FinishCopy();
  return PassResult::kDone;
}

}  // namespace xj
