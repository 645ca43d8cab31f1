// UTF-8 to the program's GB2312 files, one character at a time.
#include "convert/to_gb.h"

#include <array>
#include <utility>

#include "text/text_bytes.h"

namespace xj {

namespace {

// Turns UTF-8 that arrives in pieces into GB2312 bytes. Feed completes a sequence that the piece
// before cut off, then sends a master file character by character through Character into lines_,
// which calls back WriteEnd for line ends, and other kinds through FeedData, which writes straight
// into output_ and holds CRs itself. Both paths share the carry, the offset and the line and
// column for messages. Finish comes last, since it settles held CRs and an unfinished sequence and
// adds the end mark. After a failure both return false. AppendDataField converts one whole field
// by the same rules, without a converter.
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kEndMark = text::kEndMark;
constexpr char32_t kPrintControlFirst = 0xE000;
constexpr char32_t kPrintControlLast = 0xE0FF;

// Length of the UTF-8 sequence that a byte begins; 1 for bytes that cannot begin one.
size_t SequenceLength(uint8_t b) {
  // The top bits of the first byte give the length: 0xE4 & 0xF0 is 0xE0, so three bytes. A stray
  // byte such as 0x80 gives 1, so it is decoded and refused at once instead of waiting for bytes
  // to follow.
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

constexpr std::string_view kNotUtf8 = "bytes that are not UTF-8";

// The code of a character that GB2312 lacks, from the character table; 0 with `*message`
// when it gets none.
uint16_t TableCode(UserCharCoder* user, char32_t cp, std::string* message) {
  std::string why = "is not in GB2312";
  const uint16_t code = user != nullptr ? user->CodeOf(cp, &why) : 0;
  if (code == 0) *message = DescribeCharacter(cp) + " " + why;
  return code;
}

// What a byte below 0x80 is to a field of a data file.
enum AsciiClass : uint8_t { kPlain, kSeparator, kLineFeed, kApostropheByte };

// Bytes not named here keep the value 0, which is kPlain, so kPlain must stay the first
// enumerator. The index has to be below 0x80.
constexpr std::array<uint8_t, 128> kAsciiClasses = [] {
  std::array<uint8_t, 128> classes{};
  classes[','] = kSeparator;
  classes['\r'] = kSeparator;
  classes['\n'] = kLineFeed;
  classes['\''] = kApostropheByte;
  return classes;
}();

}  // namespace

// lines_ keeps a pointer to output_ and a lambda that holds this, so a copied or moved converter
// would still write into the old one. The true makes an LF without CR end a line.
ToGbConverter::ToGbConverter(const Gb2312& gb, FileKind kind, WarningSink warn, UserCharCoder* user)
    : gb_(gb),
      user_(user),
      master_(kind == FileKind::kMaster),
      warn_(std::move(warn)),
      lines_(
          true, [this](const LineEnd& end, std::string* out) { WriteEnd(end, out); }, &output_) {}

bool ToGbConverter::Feed(std::string_view bytes) {
  if (failed_) return false;
  size_t pos = 0;
  if (carry_size_ > 0) {
    while (carry_size_ < carry_need_ && pos < bytes.size()) carry_[carry_size_++] = bytes[pos++];
    // The piece ran out before the sequence was whole; fed one byte at a time, a three-byte
    // character passes here once.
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
    if (!master_) {
      // Through the data path, which takes the character whole, at its own offset.
      const int64_t offset = offset_;
      // FeedData counts offsets from offset_, so it stands at the sequence's first byte for this
      // call and goes back to the start of the piece afterwards, from where pos is counted.
      offset_ = carry_offset_;
      const bool ok = FeedData(sequence, 0);
      offset_ = offset;
      if (!ok) return false;
    } else if (!Character(cp, carry_offset_)) {
      return false;
    }
  }
  if (!master_) {
    if (!FeedData(bytes, pos)) return false;
    offset_ += static_cast<int64_t>(bytes.size());
    return true;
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

// Writes through a raw pointer into output_, which is grown in advance, so each way out has to cut
// output_ back to out.
bool ToGbConverter::FeedData(std::string_view bytes, size_t pos) {
  // Every character gives at most two bytes for its own (a line end at most three for two).
  const size_t start = output_.size();
  // The extra 4 makes room for CRs held from an earlier piece: with crs_ at 2, a piece of one LF
  // writes three bytes, more than the two counted for it. out is taken after the resize, which may
  // move the buffer.
  output_.resize(start + 2 * (bytes.size() - pos) + 4);
  char* out = output_.data() + start;
  auto flush_crs = [&]() {
    for (; crs_ > 0; --crs_) *out++ = '\r';
  };
  auto fail = [&]() {
    output_.resize(static_cast<size_t>(out - output_.data()));
    return false;
  };
  while (pos < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[pos]);
    if (b < 0x80) {
      at_start_ = false;
      ++column_;
      ++pos;
      ends_with_end_mark_ = b == kEndMark;
      switch (b) {
        case '\r':
          field_start_ = false;
          // Two CRs are the most a line end can use, so a third pushes the oldest out: CR CR CR LF
          // writes one CR here and then CR CR LF.
          if (crs_ == 2) {
            *out++ = '\r';
          } else {
            ++crs_;
          }
          continue;
        case '\n':
          if (crs_ == 2) *out++ = '\r';
          crs_ = 0;
          *out++ = '\r';
          *out++ = '\n';
          ++line_;
          column_ = 0;
          field_start_ = true;
          in_double_quotes_ = false;
          continue;
        // Apart from LF, handled above, these two are the bytes the double-quote watch reacts to;
        // for the rest clearing field_start_ is enough.
        case ',':
        case '"':
          flush_crs();
          *out++ = static_cast<char>(b);
          WatchDoubleQuotes(b);
          continue;
        default:
          flush_crs();
          *out++ = static_cast<char>(b);
          field_start_ = false;
          continue;
      }
    }
    // A character of three bytes, the most common outside ASCII, is decoded here; the others
    // by NextUtf8.
    const int64_t offset = offset_ + static_cast<int64_t>(pos);
    char32_t cp;
    const size_t need = SequenceLength(b);
    if (pos + need > bytes.size()) {
      carry_need_ = need;
      carry_offset_ = offset;
      while (pos < bytes.size()) carry_[carry_size_++] = bytes[pos++];
      break;
    }
    const auto b1 = need == 3 ? static_cast<uint8_t>(bytes[pos + 1]) : 0;
    const auto b2 = need == 3 ? static_cast<uint8_t>(bytes[pos + 2]) : 0;
    if (need == 3 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      // For 0xE4 0xBF 0xA1 this gives 0x4000 | 0xFC0 | 0x21, U+4FE1. The bit patterns alone also
      // let through overlong forms (0xE0 0x80 0x80) and surrogates (0xED 0xA0 0x80), which the
      // range check refuses.
      cp = static_cast<char32_t>((b & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
        fail();
        return BadUtf8(offset);
      }
      pos += 3;
    } else {
      bool bad = false;
      cp = NextUtf8(bytes, &pos, &bad);
      if (bad) {
        fail();
        return BadUtf8(offset);
      }
    }
    if (at_start_) {
      at_start_ = false;
      if (cp == kByteOrderMark) continue;
    }
    ++column_;
    ends_with_end_mark_ = false;
    field_start_ = false;
    flush_crs();
    if (cp >= kPrintControlFirst && cp <= kPrintControlLast) {
      *out++ = static_cast<char>(text::kControlPrefix);
      *out++ = static_cast<char>(cp - kPrintControlFirst);
      continue;
    }
    uint16_t code = gb_.EncodeText(cp);
    if (code == 0) {
      // The table may write to its file and report: what is converted so far is kept.
      output_.resize(static_cast<size_t>(out - output_.data()));
      code = CodeOf(cp, offset);
      if (code == 0) return false;
      const size_t kept = output_.size();
      // pos is already past this character, so the extra 4 holds its two bytes; no CR is held at
      // this point. out is set anew because the buffer may have moved.
      output_.resize(kept + 2 * (bytes.size() - pos) + 4);
      out = output_.data() + kept;
    }
    *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  output_.resize(static_cast<size_t>(out - output_.data()));
  return true;
}

uint16_t ToGbConverter::CodeOf(char32_t cp, int64_t offset) {
  std::string message;
  const uint16_t code = TableCode(user_, cp, &message);
  if (code == 0) Fail(std::move(message), offset, cp);
  return code;
}

bool ToGbConverter::Finish() {
  if (failed_) return false;
  if (carry_size_ > 0) return BadUtf8(carry_offset_);
  if (!master_) {
    for (; crs_ > 0; --crs_) output_.push_back('\r');
  }
  // A master file's leftover CRs become its last line end, and an open line gets one: "a" CR gives
  // "a" CR LF. This writes into output_, so the end mark has to be added after it.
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
    if (code == 0) code = CodeOf(cp, offset);
    if (code == 0) return false;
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
  // Taken before the update, since field_start_ then speaks of the next character. A quote opens a
  // quoted field just at a field's start, so ab"c,d" gives no warning and "c,d" does.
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
  // Bad bytes fail before they are counted as a character, so the column moves on here to point at
  // them.
  ++column_;
  return Fail(std::string(kNotUtf8), offset, 0);
}

// Returns false so that callers can return its result; failed_ then stops further Feed and Finish
// calls, which keeps the first error.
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
  // To the paragraph rule a line of blanks is not an empty line. The warning takes end.line, since
  // a line end is held until the next line shows its kind, and line_ has moved on by then.
  if (end.blank && end.rule_soft && warn_) {
    warn_(
        Diagnostic{"this line holds only blanks, so the re-flow paragraph goes on after it; "
                   "leave it empty to end the paragraph",
                   end.line});
  }
}

bool AppendDataField(const Gb2312& gb, UserCharCoder* user, std::string_view utf8, std::string* out,
                     DataFieldShape* shape, std::string* error) {
  // Every character gives at most two bytes, an LF too (CR LF).
  const size_t start = out->size();
  // No extra room is needed: the whole field is here, so no CR is carried in, and CRs are copied
  // at once.
  out->resize(start + 2 * utf8.size());
  char* o = out->data() + start;
  const char* const begin = utf8.data();
  const char* const end = begin + utf8.size();
  const char* p = begin;
  auto fail = [&](std::string message) {
    // Unlike the data path, a failure takes back the field's bytes already written, so the record
    // in *out stays as it was.
    out->resize(start);
    *error = std::move(message);
    return false;
  };
  // The data path drops a byte-order mark at the start of the text, and so at a field's.
  if (utf8.starts_with("\xEF\xBB\xBF")) p += 3;
  *shape = DataFieldShape{};
  shape->must_quote = p < end && *p == '\'';
  while (p < end) {
    const auto b = static_cast<uint8_t>(*p);
    if (b < 0x80) {
      switch (kAsciiClasses[b]) {
        case kPlain:
          break;
        case kSeparator:
          shape->must_quote = true;
          break;
        case kLineFeed:
          // An LF becomes CR LF; after a CR it already is one.
          shape->must_quote = true;
          if (p == begin || p[-1] != '\r') *o++ = '\r';
          break;
        case kApostropheByte:
          shape->apostrophe = true;
          break;
      }
      *o++ = static_cast<char>(b);
      ++p;
      continue;
    }
    const size_t need = SequenceLength(b);
    // Nothing more can follow, so a cut-off sequence is an error at once instead of being carried
    // over.
    if (static_cast<size_t>(end - p) < need) return fail(std::string(kNotUtf8));
    char32_t cp;
    const auto b1 = need == 3 ? static_cast<uint8_t>(p[1]) : 0;
    const auto b2 = need == 3 ? static_cast<uint8_t>(p[2]) : 0;
    if (need == 3 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      cp = static_cast<char32_t>((b & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return fail(std::string(kNotUtf8));
      p += 3;
    } else {
      size_t pos = static_cast<size_t>(p - begin);
      bool bad = false;
      cp = NextUtf8(utf8, &pos, &bad);
      if (bad) return fail(std::string(kNotUtf8));
      p = begin + pos;
    }
    if (cp >= kPrintControlFirst && cp <= kPrintControlLast) {
      *o++ = static_cast<char>(text::kControlPrefix);
      *o++ = static_cast<char>(cp - kPrintControlFirst);
      continue;
    }
    uint16_t code = gb.EncodeText(cp);
    if (code == 0) {
      std::string message;
      code = TableCode(user, cp, &message);
      if (code == 0) return fail(std::move(message));
    }
    *o++ = static_cast<char>(code >> 8);
    *o++ = static_cast<char>(code & 0xFF);
  }
  out->resize(static_cast<size_t>(o - out->data()));
  return true;
}

}  // namespace xj
