// UTF-8 to the program's GB2312 files, one character at a time.
#include "convert/to_gb.h"

#include <utility>

#include "text/text_bytes.h"

namespace xj {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kEndMark = text::kEndMark;
constexpr char32_t kPrintControlFirst = 0xE000;
constexpr char32_t kPrintControlLast = 0xE0FF;

// Length of the UTF-8 sequence that a byte begins; 1 for bytes that cannot begin one.
size_t SequenceLength(uint8_t b) {
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

ToGbConverter::ToGbConverter(const Gb2312& gb, FileKind kind, WarningSink warn)
    : gb_(gb),
      master_(kind == FileKind::kMaster),
      warn_(std::move(warn)),
      lines_(
          true, [this](const LineEnd& end, std::string* out) { WriteEnd(end, out); }, &output_) {}

bool ToGbConverter::Feed(std::string_view bytes) {
  if (failed_) return false;
  size_t pos = 0;
  if (carry_size_ > 0) {
    while (carry_size_ < carry_need_ && pos < bytes.size()) carry_[carry_size_++] = bytes[pos++];
    if (carry_size_ < carry_need_) {
      offset_ += static_cast<int64_t>(bytes.size());
      return true;
    }
    std::string_view sequence(carry_.data(), carry_size_);
    size_t at = 0;
    bool bad = false;
    char32_t cp = NextUtf8(sequence, &at, &bad);
    carry_size_ = 0;
    if (bad) return BadUtf8(carry_offset_);
    if (!Character(cp, carry_offset_)) return false;
  }
  while (pos < bytes.size()) {
    auto b = static_cast<uint8_t>(bytes[pos]);
    if (b < 0x80) {
      if (!Character(b, offset_ + static_cast<int64_t>(pos))) return false;
      ++pos;
      continue;
    }
    size_t need = SequenceLength(b);
    if (pos + need > bytes.size()) {
      carry_need_ = need;
      carry_offset_ = offset_ + static_cast<int64_t>(pos);
      while (pos < bytes.size()) carry_[carry_size_++] = bytes[pos++];
      break;
    }
    size_t start = pos;
    bool bad = false;
    char32_t cp = NextUtf8(bytes, &pos, &bad);
    if (bad) return BadUtf8(offset_ + static_cast<int64_t>(start));
    if (!Character(cp, offset_ + static_cast<int64_t>(start))) return false;
  }
  offset_ += static_cast<int64_t>(bytes.size());
  return true;
}

bool ToGbConverter::Finish() {
  if (failed_) return false;
  if (carry_size_ > 0) return BadUtf8(carry_offset_);
  lines_.Finish(master_, master_);
  if (master_) output_.push_back(static_cast<char>(kEndMark));
  if (!master_ && ends_with_end_mark_ && warn_) {
    warn_(Diagnostic{"the file ends with " + DescribeCharacter(kEndMark) +
                         ", the end mark of other files; the merge reads it as data, as part of "
                         "the last field",
                     line_, column_});
  }
  return true;
}

bool ToGbConverter::Character(char32_t cp, int64_t offset) {
  if (at_start_) {
    at_start_ = false;
    if (cp == kByteOrderMark) return true;
  }
  ++column_;
  ends_with_end_mark_ = cp == kEndMark;
  char bytes[2];
  size_t size = 0;
  if (cp < 0x80) {
    if (cp == kEndMark && master_) {
      return Fail("the end mark " + DescribeCharacter(cp) +
                      " cannot stand in a master file: the merge would stop reading there",
                  offset, cp);
    }
    bytes[size++] = static_cast<char>(cp);
  } else if (cp >= kPrintControlFirst && cp <= kPrintControlLast) {
    bytes[size++] = static_cast<char>(text::kControlPrefix);
    bytes[size++] = static_cast<char>(cp - kPrintControlFirst);
  } else {
    uint16_t code = gb_.EncodeText(cp);
    if (code == 0) return Fail(DescribeCharacter(cp) + " is not in GB2312", offset, cp);
    bytes[size++] = static_cast<char>(code >> 8);
    bytes[size++] = static_cast<char>(code & 0xFF);
  }
  lines_.Put(cp, std::string_view(bytes, size));
  if (!master_) WatchDoubleQuotes(cp);
  if (cp == U'\n') {
    ++line_;
    column_ = 0;
  }
  return true;
}

void ToGbConverter::WatchDoubleQuotes(char32_t cp) {
  bool at_start = field_start_;
  field_start_ = cp == U',' || cp == U'\n';
  if (in_double_quotes_) {
    if (cp == U'"' || cp == U'\n') in_double_quotes_ = false;
    if (cp != U',' || double_quotes_warned_ || !warn_) return;
    double_quotes_warned_ = true;
    warn_(
        Diagnostic{"a field in double quotes holds a comma, where the program splits it; for a "
                   "spreadsheet's CSV file use to-gb --csv",
                   line_, column_});
    return;
  }
  in_double_quotes_ = at_start && cp == U'"';
}

bool ToGbConverter::BadUtf8(int64_t offset) {
  ++column_;
  return Fail("bytes that are not UTF-8", offset, 0);
}

bool ToGbConverter::Fail(std::string message, int64_t offset, char32_t cp) {
  failed_ = true;
  error_ = Diagnostic{std::move(message), line_, column_, offset, cp};
  return false;
}

void ToGbConverter::WriteEnd(const LineEnd& end, std::string* out) {
  if (!master_) {
    out->append(end.soft ? "\r\r\n" : "\r\n");
    return;
  }
  out->append(end.soft || end.rule_soft ? "\r\r\n" : "\r\n");
  if (end.blank && end.rule_soft && warn_) {
    warn_(
        Diagnostic{"this line holds only blanks, so the re-flow paragraph goes on after it; "
                   "leave it empty to end the paragraph",
                   end.line});
  }
}

}  // namespace xj
