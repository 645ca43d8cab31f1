// Line ends and the paragraph rule for the converter's two directions.
#include "convert/text_lines.h"

#include <utility>

namespace xj {

namespace {

bool IsBlank(char32_t ch) { return ch == U' ' || ch == U'\t' || ch == 0 || ch == U'\u3000'; }

}  // namespace

// The result depends on the lines seen before: a mark opens a paragraph but ends hard itself, and
// an empty line closes it. Mark, other, other, empty gives hard, soft, hard, hard.
bool ParagraphRule::SoftEnd(LineKind line, LineKind next) {
  switch (line) {
    case LineKind::kMark:
      in_paragraph_ = true;
      return false;
    case LineKind::kEmpty:
    case LineKind::kEnd:
      in_paragraph_ = false;
      return false;
    case LineKind::kOther:
      break;
  }
  if (!in_paragraph_) return false;
  if (next == LineKind::kOther) return true;
  in_paragraph_ = false;
  return false;
}

TextLines::TextLines(bool lf_ends_line, EndWriter write_end, std::string* out)
    : lf_ends_line_(lf_ends_line), write_end_(std::move(write_end)), out_(out) {}

void TextLines::Put(char32_t ch, std::string_view bytes) {
  if (ch == U'\r') {
    // CR CR CR: the first of them cannot begin a line end any more.
    if (crs_ == 2) {
      // The oldest CR goes out as a character and the new one takes its place, so `crs_` stays at
      // two and CR CR CR LF still ends with a soft line end.
      Char(U'\r', "\r");
    } else {
      ++crs_;
    }
    return;
  }
  if (ch == U'\n' && (crs_ > 0 || lf_ends_line_)) {
    bool soft = crs_ == 2;
    crs_ = 0;
    End(soft);
    return;
  }
  FlushCrs();
  Char(ch, bytes);
}

void TextLines::Finish(bool cr_ends_line, bool end_open_line) {
  if (crs_ > 0 && cr_ends_line) {
    bool soft = crs_ == 2;
    crs_ = 0;
    End(soft);
  }
  FlushCrs();
  // This comes after the flush, because CRs written as characters can open the line by themselves.
  if (chars_ > 0 && end_open_line) End(false);
  // A line that is just "@" is still undecided here; `FinalKind` settles it as an ordinary line.
  if (held_) Release(chars_ > 0 ? FinalKind() : LineKind::kEnd);
}

void TextLines::Char(char32_t ch, std::string_view bytes) {
  ++chars_;
  if (chars_ == 1) {
    first_ = ch;
  } else if (chars_ == 2) {
    second_ = ch;
  }
  blank_ = blank_ && IsBlank(ch);
  last_cr_ = ch == U'\r';
  if (!held_) {
    out_->append(bytes);
    return;
  }
  // While the previous end is held, this line's bytes must wait behind it, or they would be
  // written before the line end. One character is enough to decide, unless it is "@", which needs
  // a second.
  head_.append(bytes);
  if (LineKind kind = KnownKind(); kind != LineKind::kEnd) Release(kind);
}

void TextLines::FlushCrs() {
  for (; crs_ > 0; --crs_) Char(U'\r', "\r");
}

void TextLines::End(bool soft) {
  LineKind kind = chars_ == 0 ? LineKind::kEmpty : FinalKind();
  // Only one end can be held, so the previous one is written before this one takes its place.
  if (held_) Release(kind);
  held_end_ = LineEnd{line_, soft, false, last_cr_, blank_ && chars_ > 0};
  held_kind_ = kind;
  held_ = true;
  ++line_;
  chars_ = 0;
  blank_ = true;
  last_cr_ = false;
}

LineKind TextLines::KnownKind() const {
  if (chars_ >= 1 && first_ != U'@') return LineKind::kOther;
  if (chars_ >= 2) return second_ == U'R' || second_ == U'r' ? LineKind::kMark : LineKind::kOther;
  return LineKind::kEnd;
}

LineKind TextLines::FinalKind() const {
  LineKind kind = KnownKind();
  return kind == LineKind::kEnd ? LineKind::kOther : kind;
}

void TextLines::Release(LineKind next) {
  held_end_.rule_soft = rule_.SoftEnd(held_kind_, next);
  write_end_(held_end_, out_);
  out_->append(head_);
  head_.clear();
  held_ = false;
}

}  // namespace xj
