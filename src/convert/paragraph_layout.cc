// The layout of re-flowed paragraphs in lines of a fixed width.
#include "convert/paragraph_layout.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "convert/master_scan.h"
#include "text/line_break.h"
#include "text/reflow_units.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCaret;
constexpr char kEndMark = static_cast<char>(text::kEndMark);
constexpr std::string_view kSoftEnd = "\r\r\n";
constexpr std::string_view kHardEnd = "\r\n";

// The end of a line's text before its blanks (spaces and full-width spaces), from `start` on.
size_t ContentEnd(std::string_view line, size_t start) {
  size_t end = line.size();
  for (;;) {
    if (end > start && line[end - 1] == ' ') {
      --end;
    } else if (end >= start + 2 && text::IsFullWidthBlank(line[end - 2], line[end - 1])) {
      end -= 2;
    } else {
      return end;
    }
  }
}

// A line's width as the program measures it: its bytes without the blanks at its end.
size_t Width(std::string_view line) { return ContentEnd(line, 0); }

bool IsMark(std::string_view line) { return line.starts_with("@R") || line.starts_with("@r"); }

// One paragraph cut as the program's re-flow cuts it: units are taken one by one, and whenever
// the pending text reaches the width a line is cut from it. Where the program's choices depend on
// what it has read before, they follow what it reads in the laid-out lines themselves, so that
// it cuts them again where they were cut.
class Cutter {
 public:
  Cutter(std::string_view text, int width, int indent)
      : text_(reinterpret_cast<const uint8_t*>(text.data())),
        length_(text.size()),
        width_(width),
        indent_(static_cast<size_t>(indent)) {}

  std::vector<std::string> Run() {
    while (pos_ < length_) {
      if (size_t close = ReferenceEnd(); close != 0) {
        Reference(close);
        AfterReference();
        continue;
      }
      TakeUnit();
      AttachClosingMarks(false);
      if (pos_ >= length_) break;
      if (pending_ >= cut_width_) CutInScan();
    }
    while (pending_ > 0 && pending_ >= cut_width_) Cut();
    if (pending_ > 0) Write(pending_);
    for (size_t i = 0; i + 1 < lines_.size(); ++i) {
      PadToWidth(&lines_[i], width_ + static_cast<int>(indent_), static_cast<int>(indent_));
    }
    return std::move(lines_);
  }

 private:
  void Append(const uint8_t* bytes, size_t count) {
    // The line-break search inserts up to a width of fillers behind the text.
    buffer_.resize(std::max(buffer_.size(), static_cast<size_t>(pending_) + count + width_ + 16));
    std::memcpy(buffer_.data() + pending_, bytes, count);
    pending_ += static_cast<int>(count);
  }

  void Take(size_t count) {
    Append(text_ + pos_, count);
    last_single_ = count == 1;
    pos_ += count;
  }

  void TakeUnit() {
    uint8_t b = text_[pos_];
    if (text::StartsPair(b)) {
      Take(pos_ + 1 < length_ ? 2 : 1);
      return;
    }
    Take(1);
  }

  void AttachClosingMarks(bool after_reference) {
    for (bool took = true; took;) {
      took = false;
      while (length_ - pos_ >= 2 &&
             IsDoubleClosing(text_[pos_], text_[pos_ + 1], after_reference)) {
        Take(2);
        took = true;
      }
      while (length_ - pos_ >= 1 && IsAsciiClosing(text_[pos_])) {
        Take(1);
        took = true;
      }
    }
  }

  // The index of the caret that closes a reference opened at the position, or 0 when the
  // position holds no caret or its reference is not closed.
  size_t ReferenceEnd() const {
    if (text_[pos_] != kCaret) return 0;
    for (size_t i = pos_ + 1; i < length_; i += text::StartsPair(text_[i]) ? 2 : 1) {
      if (text_[i] == kCaret) return i;
    }
    return 0;
  }

  // A reference goes into the pending text whole, as a value as long as it would.
  void Reference(size_t close) {
    Take(close + 1 - pos_);
    AttachClosingMarks(true);
  }

  void AfterReference() {
    while (pending_ > 0 && pending_ >= cut_width_) {
      bool exact = pending_ == cut_width_;
      Cut();
      if (exact) {
        // The program drops the blanks after an exact fit; here they stay, behind the line.
        while (pos_ < length_ && text_[pos_] == ' ') {
          lines_.back().push_back(' ');
          ++pos_;
        }
        return;
      }
    }
  }

  void Extend() {
    while (pos_ < length_) {
      uint8_t b = text_[pos_];
      if (text::StartsPair(b)) {
        TakeUnit();
        return;
      }
      if (size_t close = ReferenceEnd(); close != 0) {
        Reference(close);
        return;
      }
      bool ends = IsBreakChar(b);
      TakeUnit();
      if (ends) return;
      int before = pending_;
      AttachClosingMarks(false);
      if (pending_ != before) return;
    }
  }

  // Where the search would cut the pending text, on a copy of it.
  struct Trial {
    LineBreak br;
    std::vector<uint8_t> bytes;
  };
  Trial Try() const {
    Trial t{{}, std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + pending_)};
    t.bytes.resize(static_cast<size_t>(pending_ + cut_width_ + 8));
    t.br = FindLineBreak(t.bytes.data(), pending_ - 1, cut_width_);
    return t;
  }

  // The state the program's re-flow is in when it has read the laid-out line of a trial (its
  // fillers and padding each allow a cut) and then the first `units` bytes of the rest.
  bool StateAfter(const Trial& t, size_t units) const {
    std::string_view all(reinterpret_cast<const char*>(t.bytes.data()),
                         static_cast<size_t>(t.br.textEnd + 1));
    std::string_view line = all.substr(0, static_cast<size_t>(t.br.lineEnd + 1));
    bool state = Fold(line_state_, line);
    if (Width(line) < static_cast<size_t>(width_)) state = true;  // padded to the width
    return Fold(state, all.substr(line.size(), units));
  }

  // The width is reached in the middle of the text. The program extends the last unit to the end
  // of its word unless a cut is allowed after it; when it re-flows the laid-out lines, that
  // depends on the fillers of the line being cut. So the cut is the one that the program makes
  // again: without extension if the program then finds a cut allowed, else with it.
  void CutInScan() {
    Trial plain = Try();
    size_t plain_rest = static_cast<size_t>(plain.br.textEnd - plain.br.lineEnd);
    // A line that is the whole pending text is cut again at the line's end, where the program
    // asks nothing, unless that would cut a Western word.
    uint8_t last = buffer_[static_cast<size_t>(pending_ - 1)];
    bool in_word =
        last_single_ && !IsBreakChar(last) && !text::StartsPair(text_[pos_]) && text_[pos_] != ' ';
    if ((plain_rest == 0 && !in_word) || StateAfter(plain, plain_rest)) {
      Apply(plain);
      return;
    }
    size_t saved_pos = pos_;
    int saved_pending = pending_;
    Extend();
    size_t extension = static_cast<size_t>(pending_ - saved_pending);
    Trial extended = Try();
    size_t rest = static_cast<size_t>(extended.br.textEnd - extended.br.lineEnd);
    if (rest < extension || !StateAfter(extended, rest - extension)) {
      Apply(extended);
      return;
    }
    pos_ = saved_pos;
    pending_ = saved_pending;
    Apply(plain);
  }

  void Cut() { Apply(Try()); }

  // Takes the line of a trial off the pending text.
  void Apply(const Trial& t) {
    size_t rest = static_cast<size_t>(t.br.textEnd - t.br.lineEnd);
    line_state_ = StateAfter(t, 0);
    std::memcpy(buffer_.data(), t.bytes.data(), static_cast<size_t>(t.br.lineEnd + 1));
    Write(t.br.lineEnd + 1);
    // The program cuts the text that follows a line with that line's width, which the search
    // may have made one byte wider than asked.
    size_t written = Width(std::string_view(lines_.back()).substr(indent_));
    cut_width_ = written > static_cast<size_t>(width_) ? width_ + 1 : width_;
    buffer_.resize(std::max(buffer_.size(), t.bytes.size()));
    std::memcpy(buffer_.data(), t.bytes.data() + t.br.lineEnd + 1, rest);
    pending_ = static_cast<int>(rest);
  }

  // Whether a cut is allowed after the units of `bytes`, starting from `allowed`.
  static bool Fold(bool allowed, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      auto b = static_cast<uint8_t>(bytes[i]);
      if (text::StartsPair(b)) {
        i += 2;
        continue;
      }
      allowed = b == 0 || IsBreakChar(b);
      ++i;
    }
    return allowed;
  }

  void Write(int count) {
    std::string line(indent_, '\0');
    line.append(reinterpret_cast<const char*>(buffer_.data()), static_cast<size_t>(count));
    lines_.push_back(std::move(line));
  }

  const uint8_t* text_;
  size_t length_;
  int width_;
  int cut_width_ = width_;
  size_t indent_;
  size_t pos_ = 0;
  std::vector<uint8_t> buffer_;
  int pending_ = 0;
  bool last_single_ = false;  // the last byte taken is a single-byte character
  // Whether the program's re-flow allows a cut after the lines laid out so far; as in its first
  // copy, the last unit before the paragraph allowed none.
  bool line_state_ = false;
  std::vector<std::string> lines_;
};

}  // namespace

void PadToWidth(std::string* line, int width, int indent) {
  size_t end = ContentEnd(*line, static_cast<size_t>(indent));
  size_t wanted = static_cast<size_t>(std::max(width, indent + kMinLayoutWidth));
  if (end < wanted) line->insert(end, wanted - end, '\0');
}

std::vector<std::string> LayOutParagraph(std::string_view text, int width, int indent) {
  return Cutter(text, std::max(width - indent, kMinLayoutWidth), indent).Run();
}

void ParagraphLayout::Feed(std::string_view bytes, std::string* out) {
  if (ended_) {
    out->append(bytes);
    return;
  }
  input_.append(bytes);
  size_t start = 0;
  for (;;) {
    if (start < input_.size() && input_[start] == kEndMark) {
      if (after_mark_) WriteParagraph(true, out);
      after_mark_ = false;
      ended_ = true;
      out->append(input_, start);
      input_.clear();
      return;
    }
    // Find the line end as the program does: a pair travels whole, CR CR LF before CR LF.
    size_t pos = start;
    size_t end_size = 0;
    while (pos < input_.size() && end_size == 0) {
      std::string_view rest = std::string_view(input_).substr(pos);
      if (text::StartsPair(static_cast<uint8_t>(rest[0]))) {
        pos += 2;
      } else if (rest[0] != '\r') {
        ++pos;
      } else if (rest.size() < 2 || (rest[1] == '\r' && rest.size() < 3)) {
        break;  // the rest of a line end may come with the next bytes
      } else if (rest.starts_with(kSoftEnd)) {
        end_size = kSoftEnd.size();
      } else if (rest.starts_with(kHardEnd)) {
        end_size = kHardEnd.size();
      } else {
        ++pos;
      }
    }
    if (end_size == 0) break;
    Line(std::string_view(input_).substr(start, pos - start), end_size == kSoftEnd.size(), out);
    start = pos + end_size;
  }
  input_.erase(0, start);
}

void ParagraphLayout::Finish(std::string* out) {
  if (after_mark_) WriteParagraph(true, out);
  after_mark_ = false;
  out->append(input_);
  input_.clear();
}

void ParagraphLayout::Line(std::string_view text, bool soft, std::string* out) {
  std::string_view end = soft ? kSoftEnd : kHardEnd;
  if (!after_mark_) {
    out->append(text);
    out->append(end);
    if (IsMark(text)) {
      after_mark_ = true;
      has_text_ = false;
      indent_ = 0;
    }
    return;
  }
  if (DeclarationKind(text) || IsMark(text)) {
    headers_.append(text);
    headers_.append(end);
    return;
  }
  size_t indent = text.find_first_not_of('\0');
  if (indent == std::string_view::npos) {
    // An empty line keeps its place: the text before it is laid out, and a hard one ends the
    // paragraph.
    WriteParagraph(true, out);
    out->append(text);
    out->append(end);
    if (!soft) after_mark_ = false;
    return;
  }
  if (!has_text_) {
    indent_ = static_cast<int>(indent);
    has_text_ = true;
  }
  for (char c : text.substr(indent)) {
    if (c != '\0') text_.push_back(c);  // the program drops fillers inside re-flowed text
  }
  if (!soft) {
    WriteParagraph(false, out);
    after_mark_ = false;
  }
}

void ParagraphLayout::WriteParagraph(bool last_soft, std::string* out) {
  out->append(headers_);
  headers_.clear();
  if (text_.empty()) return;
  std::vector<std::string> lines = LayOutParagraph(text_, width_, indent_);
  for (size_t i = 0; i < lines.size(); ++i) {
    out->append(lines[i]);
    out->append(i + 1 < lines.size() || last_soft ? kSoftEnd : kHardEnd);
  }
  text_.clear();
}

bool LaidOutMasterConverter::Feed(std::string_view bytes) {
  if (!converter_->Feed(bytes)) {
    error_ = converter_->error();
    return false;
  }
  layout_.Feed(converter_->output(), &output_);
  converter_->output().clear();
  return true;
}

bool LaidOutMasterConverter::Finish() {
  if (!converter_->Finish()) {
    error_ = converter_->error();
    return false;
  }
  layout_.Feed(converter_->output(), &output_);
  converter_->output().clear();
  layout_.Finish(&output_);
  return true;
}

}  // namespace xj
