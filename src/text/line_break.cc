// The line-break search. A line is as wide as its width unless a rule moves its end: a closing
// mark may not begin the next line, an opening mark may not end this one, a run of one-byte
// characters (a Western word) is cut only where it has no place to break, and the blanks at the
// break stay on the line. The width that a rule takes away is given back as 0x00 fillers: after
// blanks and full-width symbols, else at the changes between one-byte and two-byte text, else
// between two-byte characters. All of it happens in place in the caller's buffer.
#include "text/line_break.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "text/text_bytes.h"

namespace xj {
namespace {

constexpr uint8_t kFiller = 0x00;
constexpr uint16_t kFirstSymbol = 0x8140;
constexpr uint16_t kLastSymbol = 0x829D;

/// Two-byte closing marks, which may not begin a line: 、。”〉》！％＇），．：；？］｝.
constexpr std::array<uint16_t, 16> kClosingCodes = {0x8141, 0x8142, 0x8150, 0x8154, 0x8156, 0x8240,
                                                    0x8244, 0x8246, 0x8248, 0x824B, 0x824D, 0x8259,
                                                    0x825A, 0x825E, 0x827C, 0x829D};
/// Two-byte opening marks, which may not end a line: “〈《＄￥（［｀｛.
constexpr std::array<uint16_t, 9> kOpeningCodes = {0x814F, 0x8153, 0x8155, 0x8187, 0x8243,
                                                   0x8247, 0x827A, 0x8280, 0x829B};
/// One-byte closing and opening marks.
constexpr std::string_view kClosingBytes = "&.,?!:;%)>]}";
constexpr std::string_view kOpeningBytes = "([<\\${";

template <size_t N>
bool Contains(const std::array<uint16_t, N>& codes, uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool InBytes(std::string_view bytes, uint16_t code) {
  return code != 0 && code < 0x80 && bytes.find(static_cast<char>(code)) != std::string_view::npos;
}

/// One character of the text, or none (size 0) where no whole character lies.
struct Char {
  int start = 0;
  int size = 0;
  uint16_t code = 0;  ///< The byte of a one-byte character; first byte × 256 + second otherwise.

  bool present() const { return size > 0; }
  bool two_byte() const { return size == 2; }
  int end() const { return start + size - 1; }
  bool IsFiller() const { return size == 1 && code == kFiller; }
  bool IsSpace() const { return size == 1 && code == text::kSpace; }
  bool IsFullWidthSpace() const { return size == 2 && code == text::kFullWidthBlank; }
  bool IsBlank() const { return IsSpace() || IsFullWidthSpace(); }
  bool IsSymbol() const { return size == 2 && code >= kFirstSymbol && code <= kLastSymbol; }
  bool IsClosingCode() const { return size == 2 && Contains(kClosingCodes, code); }
  bool IsOpeningCode() const { return size == 2 && Contains(kOpeningCodes, code); }
  bool IsClosingByte() const { return size == 1 && InBytes(kClosingBytes, code); }
  bool IsOpeningByte() const { return size == 1 && InBytes(kOpeningBytes, code); }
};

/// One search: the text, the width and the working values of the cut being made.
class Search {
 public:
  Search(uint8_t* t, int last, int width)
      : t_(t), last_(last), width_(std::max(width, 0)), limit_(last + std::max(width, 0)) {}

  /// Cuts the line and justifies it.
  LineBreak Run();

 private:
  /// How the line's end is decided once the rules have run.
  enum class Outcome { kKeepStraddler, kFinish, kNoPlace, kPlainEnd };

  Outcome Straddler();
  Outcome AtBoundary();
  Outcome LastCharacter();
  Outcome WordWrap();
  Outcome MoveDown(int end, int fill);
  Outcome Justify();
  Outcome JustifyFrom(int end);

  bool HasBlankOrSymbolPlace() const;
  bool HasScriptChange() const;
  void FillAfterBlanksAndSymbols();
  void FillAtScriptChanges();
  void FillBetweenTwoByteCharacters();
  void FillAfterFillers();
  void AbsorbBlanks(int from, bool full_width_only);
  int FirstNonBlank(int limit) const;
  void Insert(int p);

  bool Cuts(int n) const;
  Char StartingAt(int i) const;
  Char EndingAt(int end) const;

  uint8_t* t_;
  int last_;                // index of the text's last byte; grows with every filler
  const int width_;         // the line's width in bytes
  const int limit_;         // the last index the search may write
  int end_ = 0;             // index of the line's last byte
  int fill_ = 0;            // fillers still to insert
  int blank_end_ = 0;       // index after the blanks that follow the break
  int back_ = 0;            // how far a word wrap moved the break
  int first_ = 0;           // index of the line's first non-blank byte
  int content_end_ = 0;     // index of the line's last non-blank byte
  bool absorb_ = false;     // the blanks after the break join the line
  bool shortened_ = false;  // the break moved back to keep a character with its mark
};

LineBreak Search::Run() {
  if (width_ >= last_) return {last_, last_};
  Outcome outcome = Cuts(width_) ? Straddler() : AtBoundary();
  int end = 0;
  switch (outcome) {
    case Outcome::kKeepStraddler:
      end = width_;
      break;
    case Outcome::kFinish:
      end = absorb_ ? blank_end_ - 1 : end_ - back_;
      break;
    case Outcome::kNoPlace:
      if (absorb_) {
        end = blank_end_ - 1;
      } else if (shortened_) {
        FillBetweenTwoByteCharacters();
        end = end_;
      } else {
        end = end_ - back_;
      }
      break;
    case Outcome::kPlainEnd:
      end = absorb_ ? blank_end_ - 1 : end_;
      break;
  }
  // Narrow widths would otherwise give a line of nothing, and the paragraph would never end.
  int first_char_end = StartingAt(0).two_byte() ? 1 : 0;
  return {std::max(end, first_char_end), last_};
}

// The width cuts a two-byte character (the straddler): it does not fit on the line.
Search::Outcome Search::Straddler() {
  shortened_ = true;
  end_ = width_ - 2;
  fill_ = 1;
  AbsorbBlanks(width_ - 1, true);
  Char straddler = StartingAt(width_ - 1);
  Char before = EndingAt(width_ - 2);
  if (straddler.IsClosingCode()) {
    if (!StartingAt(width_ + 1).IsClosingCode()) return Outcome::kKeepStraddler;
    if (width_ < 9) return Justify();
    // Two closing marks in a row: the character before them goes down with them.
    return before.two_byte() ? MoveDown(width_ - 4, 3) : MoveDown(width_ - 3, 2);
  }
  if (width_ >= 9 && before.IsOpeningCode()) return MoveDown(width_ - 4, 3);
  if (width_ >= 5 && before.IsOpeningByte()) return MoveDown(width_ - 3, 2);
  return Justify();
}

// The width ends between two characters.
Search::Outcome Search::AtBoundary() {
  end_ = width_ - 1;
  AbsorbBlanks(width_, false);
  Char last = EndingAt(width_ - 1);
  Char next = StartingAt(width_);
  if (last.IsBlank()) return Justify();
  if (next.IsSpace()) return Outcome::kPlainEnd;
  if (next.two_byte()) {
    if (!next.IsClosingCode()) return LastCharacter();
    // A closing mark may not begin the next line: the line's last character goes with it, and
    // the one before that too when the last one is a closing mark as well.
    if (last.IsClosingCode()) {
      if (width_ < 12) return Outcome::kPlainEnd;
      return EndingAt(width_ - 3).two_byte() ? MoveDown(width_ - 5, 4) : MoveDown(width_ - 4, 3);
    }
    if (width_ < 6) return Outcome::kPlainEnd;
    return last.two_byte() ? MoveDown(width_ - 3, 2) : MoveDown(width_ - 2, 1);
  }
  return last.two_byte() ? LastCharacter() : WordWrap();
}

// The rules for the line's last character when a two-byte character is on one side of the width.
Search::Outcome Search::LastCharacter() {
  Char last = EndingAt(width_ - 1);
  if (width_ < 6) return Outcome::kPlainEnd;
  if (last.IsOpeningCode()) return MoveDown(width_ - 3, 2);
  if (last.IsOpeningByte()) return MoveDown(width_ - 2, 1);
  if (last.two_byte() && StartingAt(width_).IsClosingByte()) return MoveDown(width_ - 3, 2);
  return Outcome::kPlainEnd;
}

// The width ends inside a run of one-byte characters: wrap at its last blank or at the last
// change between one-byte and two-byte text, whichever comes later.
Search::Outcome Search::WordWrap() {
  content_end_ = width_ - 1;
  first_ = FirstNonBlank(end_);
  int last_space = -1;
  int last_change = -1;
  int previous_size = 0;
  for (int i = first_; i <= content_end_;) {
    Char c = StartingAt(i);
    if (!c.present()) break;
    if (c.IsSpace() && i < content_end_) last_space = i;
    if (previous_size != 0 && c.size != previous_size) last_change = i - 1;
    previous_size = c.size;
    i += c.size;
  }
  if (last_space < 0 && last_change < 0) return Outcome::kNoPlace;
  if (last_space >= 0 && (last_change < 0 || last_space >= last_change)) {
    back_ = end_ - last_space;
    fill_ = back_;
    return JustifyFrom(last_space);
  }
  if (last_change - first_ < 4 || !StartingAt(last_change + 1).IsClosingByte() || width_ < 9) {
    back_ = end_ - last_change;
    fill_ = back_;
    return JustifyFrom(last_change);
  }
  // A one-byte closing mark after a two-byte character: the character goes down with it.
  int end = last_change - 2;
  return MoveDown(end, width_ - 1 - end);
}

// Ends the line at `end`, the rest of the width to be filled, because a character moves to the
// next line together with its mark.
Search::Outcome Search::MoveDown(int end, int fill) {
  end_ = end;
  fill_ = fill;
  shortened_ = true;
  absorb_ = false;
  return Justify();
}

Search::Outcome Search::Justify() {
  first_ = FirstNonBlank(end_);
  if (first_ > end_) return Outcome::kPlainEnd;
  return JustifyFrom(end_);
}

// Widens the line whose last byte is `end`. Blanks at its end stay in the text but are not
// widened; they count as width to fill.
Search::Outcome Search::JustifyFrom(int end) {
  for (Char c = EndingAt(end); c.IsBlank() && c.start > first_; c = EndingAt(end)) {
    end -= c.size;
    fill_ += c.size;
  }
  content_end_ = end;
  if (HasBlankOrSymbolPlace()) {
    FillAfterBlanksAndSymbols();
    return Outcome::kFinish;
  }
  if (HasScriptChange()) {
    FillAtScriptChanges();
    return Outcome::kFinish;
  }
  return Outcome::kNoPlace;
}

bool Search::HasBlankOrSymbolPlace() const {
  for (int i = first_; i < content_end_;) {
    Char c = StartingAt(i);
    if (!c.present()) break;
    if (c.IsSpace() || (c.IsSymbol() && i + 2 < content_end_)) return true;
    i += c.size;
  }
  return false;
}

bool Search::HasScriptChange() const {
  int previous_size = 0;
  for (int i = first_; i <= content_end_;) {
    Char c = StartingAt(i);
    if (!c.present()) break;
    if (!c.IsFiller()) {
      if (previous_size != 0 && c.size != previous_size) return true;
      previous_size = c.size;
    }
    i += c.size;
  }
  return false;
}

// A filler after every blank and after every full-width symbol not at the line's end, round and
// round until the line is full.
void Search::FillAfterBlanksAndSymbols() {
  bool inserted = false;
  for (int i = first_; fill_ > 0;) {
    if (i >= content_end_) {
      if (!inserted) break;
      i = first_;
      inserted = false;
      continue;
    }
    Char c = StartingAt(i);
    if (!c.present()) break;
    if (c.IsSpace()) {
      Insert(i + 1);
      inserted = true;
      i += 2;
    } else if (c.IsSymbol() && i + 2 < content_end_) {
      Insert(i + 2);
      inserted = true;
      i += 3;
    } else {
      i += c.size;
    }
  }
}

// A filler at every change between one-byte and two-byte text, round and round until the line
// is full. Fillers already inserted do not count as characters.
void Search::FillAtScriptChanges() {
  bool inserted = false;
  int previous_size = 0;
  for (int i = first_; fill_ > 0;) {
    if (i > content_end_) {
      if (!inserted) break;
      i = first_;
      previous_size = 0;
      inserted = false;
      continue;
    }
    Char c = StartingAt(i);
    if (!c.present()) break;
    if (c.IsFiller()) {
      ++i;
      continue;
    }
    if (previous_size != 0 && c.size != previous_size) {
      Insert(i);
      inserted = true;
      ++i;
    }
    previous_size = c.size;
    i += c.size;
  }
}

// In a line of two-byte characters only: a filler before each character from the right, none
// before the first, and what is left doubles up the fillers already put.
void Search::FillBetweenTwoByteCharacters() {
  bool inserted = false;
  bool reached_first = false;
  for (int end = content_end_; fill_ > 0;) {
    Char c = EndingAt(end);
    if (!c.two_byte() || c.start < first_) break;
    if (c.start == first_) {
      reached_first = true;
      break;
    }
    Insert(c.start);
    inserted = true;
    end = c.start - 1;
  }
  if (reached_first && inserted) FillAfterFillers();
}

void Search::FillAfterFillers() {
  bool inserted = false;
  for (int i = first_; fill_ > 0;) {
    if (i >= content_end_) {
      if (!inserted) break;
      i = first_;
      inserted = false;
      continue;
    }
    Char c = StartingAt(i);
    if (!c.present()) break;
    if (c.IsFiller()) {
      Insert(i + 1);
      inserted = true;
      i += 2;
    } else {
      i += c.size;
    }
  }
}

// Steps over the blanks from `from` on (full-width spaces only, or spaces too); they join the
// line when nothing else moves its end.
void Search::AbsorbBlanks(int from, bool full_width_only) {
  for (int i = from;;) {
    Char c = StartingAt(i);
    if (!(full_width_only ? c.IsFullWidthSpace() : c.IsBlank())) return;
    absorb_ = true;
    i += c.size;
    blank_end_ = i;
    if (blank_end_ >= last_) return;
  }
}

// The index of the first byte up to `limit` that is not part of a blank, or limit + 1.
int Search::FirstNonBlank(int limit) const {
  int i = 0;
  while (i <= limit) {
    Char c = StartingAt(i);
    if (!c.IsBlank() || c.end() > limit) break;
    i += c.size;
  }
  return i;
}

// Puts a filler at p and moves the text from p on one place to the right.
void Search::Insert(int p) {
  if (last_ + 1 > limit_) {
    fill_ = 0;  // the caller's room behind the text is used up
    return;
  }
  std::memmove(t_ + p + 1, t_ + p, static_cast<size_t>(last_ - p + 1));
  t_[p] = kFiller;
  ++last_;
  --fill_;
  if (end_ >= p) ++end_;
  if (blank_end_ >= p) ++blank_end_;
  if (content_end_ >= p) ++content_end_;
}

// Whether index n falls inside a two-byte character, walking the characters from t[0].
bool Search::Cuts(int n) const {
  if (n <= 0 || n > last_) return false;
  int i = 0;
  while (i < n) i += text::StartsPair(t_[i]) ? 2 : 1;
  return i > n;
}

// The character at i, which must be where the walk from t[0] lands; none past the text's end.
Char Search::StartingAt(int i) const {
  if (i < 0 || i > last_) return {};
  if (!text::StartsPair(t_[i])) return {i, 1, t_[i]};
  if (i + 1 > last_) return {};
  return {i, 2, static_cast<uint16_t>(t_[i] << 8 | t_[i + 1])};
}

Char Search::EndingAt(int end) const {
  if (end < 0 || end > last_) return {};
  Char c = StartingAt(Cuts(end) ? end - 1 : end);
  return c.present() && c.end() == end ? c : Char{};
}

}  // namespace

LineBreak FindLineBreak(uint8_t* t, int last, int width) { return Search(t, last, width).Run(); }

}  // namespace xj
