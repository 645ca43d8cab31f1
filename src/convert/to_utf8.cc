// The program's GB2312 files to UTF-8, one byte at a time.
#include "convert/to_utf8.h"

#include <cstdio>
#include <string>
#include <utility>

#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kEndMark;
// Decodes GB2312 bytes that arrive in pieces into UTF-8. Feed takes a master file byte by byte
// through Pair and Ascii into lines_, which calls back WriteEnd; other kinds go to FeedPlain,
// which writes straight into output_ and treats CRs itself. Both paths hold a lead byte until its
// second byte arrives and look the pair up with CharacterOf. In a master file the first end mark
// stops the reading, while elsewhere end marks are counted and held until a later byte shows that
// they are data. Finish has to come last, as it settles what is still held.
constexpr uint8_t kPrintControl = text::kControlPrefix;
constexpr char32_t kPrintControlFirst = 0xE000;
constexpr char32_t kReplacement = 0xFFFD;

std::string Hex(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%02X", b);
  return text;
}

}  // namespace

// The false leaves an LF without CR an ordinary character. lines_ points into this object, so it
// must not be copied or moved.
ToUtf8Converter::ToUtf8Converter(const Gb2312& gb, FileKind kind, WarningSink warn,
                                 const UserChars* user, std::string table)
    : gb_(gb),
      user_(user),
      table_(std::move(table)),
      kind_(kind),
      warn_(std::move(warn)),
      lines_(
          false, [this](const LineEnd& end, std::string* out) { WriteEnd(end, out); }, &output_) {}

bool ToUtf8Converter::Feed(std::string_view bytes) {
  if (failed_) return false;
  if (kind_ != FileKind::kMaster) return FeedPlain(bytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    int64_t offset = offset_ + static_cast<int64_t>(i);
    // Further 0x1A bytes pass silently; the first other byte gives the one warning.
    if (ended_) {
      if (b != kEndMark && !after_end_warned_) {
        after_end_warned_ = true;
        Warn("the bytes after the end mark are left out, as the merge does not read them",
             lines_.line(), offset);
      }
      continue;
    }
    // Asked first, so a second byte is never taken for an end mark: a print-control pair ending in
    // 0x1A becomes U+E01A.
    if (lead_held_) {
      lead_held_ = false;
      if (!Pair(lead_, b)) return false;
    } else if (text::StartsPair(b)) {
      lead_held_ = true;
      lead_ = b;
      lead_offset_ = offset;
    } else if (b == kEndMark) {
      if (kind_ == FileKind::kMaster) {
        ended_ = true;
      } else {
        ++end_bytes_;
      }
    } else {
      FlushEndBytes();
      Ascii(b, offset);
    }
  }
  offset_ += static_cast<int64_t>(bytes.size());
  return true;
}

bool ToUtf8Converter::FeedPlain(std::string_view bytes) {
  // A character gives at most four bytes for its two, a line end three for three; the end marks
  // and CRs held from the pieces before come out here too.
  const size_t start = output_.size();
  // The 8 covers a pair whose lead byte came with the piece before: a piece of one byte can then
  // give up to four bytes, where 2 * 1 counts two.
  output_.resize(start + 2 * bytes.size() + 8 + static_cast<size_t>(end_bytes_) +
                 static_cast<size_t>(crs_));
  char* out = output_.data() + start;
  auto flush_crs = [&]() {
    if (crs_ == 0) return;
    for (; crs_ > 0; --crs_) *out++ = '\r';
    last_cr_ = true;
  };
  auto flush_end_bytes = [&]() {
    if (end_bytes_ == 0) return;
    // CRs held together with end marks came before them, so they are written first.
    flush_crs();
    for (; end_bytes_ > 0; --end_bytes_) *out++ = static_cast<char>(kEndMark);
    last_cr_ = false;
    prev_cr_ = false;
  };
  auto put_character = [&](char32_t cp) {
    // U+4FE1 takes three bytes: 0xE0 | 4, 0x80 | 0x3F and 0x80 | 0x21, which is 0xE4 0xBF 0xA1.
    if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | cp >> 6);
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out++ = static_cast<char>(0xE0 | cp >> 12);
      *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | cp >> 18);
      *out++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  auto pair = [&](uint8_t lead, uint8_t trail, int64_t offset) {
    // Decoded before anything held is written, so a bad pair adds nothing to the output.
    const char32_t cp = CharacterOf(lead, trail, offset);
    if (cp == 0) return false;
    flush_end_bytes();
    flush_crs();
    put_character(cp);
    last_cr_ = false;
    prev_cr_ = false;
    return true;
  };
  size_t i = 0;
  // The first byte completes the held pair and is taken before the loop, which would judge it as a
  // byte of its own.
  if (lead_held_ && !bytes.empty()) {
    lead_held_ = false;
    if (!pair(lead_, static_cast<uint8_t>(bytes[0]), lead_offset_)) {
      output_.resize(static_cast<size_t>(out - output_.data()));
      return false;
    }
    i = 1;
  }
  for (; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    const int64_t offset = offset_ + static_cast<int64_t>(i);
    if (text::StartsPair(b)) {
      if (i + 1 == bytes.size()) {
        lead_held_ = true;
        lead_ = b;
        lead_offset_ = offset;
        break;
      }
      if (!pair(b, static_cast<uint8_t>(bytes[++i]), offset)) {
        output_.resize(static_cast<size_t>(out - output_.data()));
        return false;
      }
      continue;
    }
    if (b == kEndMark) {
      ++end_bytes_;
      continue;
    }
    flush_end_bytes();
    if (b == '\r') {
      prev_cr_ = true;
      if (crs_ == 2) {
        *out++ = '\r';
        last_cr_ = true;
      } else {
        ++crs_;
      }
      continue;
    }
    if (b == '\n' && crs_ > 0) {
      const bool soft = crs_ == 2;
      crs_ = 0;
      // A data file keeps its soft ends as CR CR LF. For kAny a soft end becomes a plain LF,
      // except after a CR already written out: CR CR CR LF shortened to CR LF would look like one
      // hard end.
      if (soft && (kind_ == FileKind::kData || last_cr_)) {
        *out++ = '\r';
        *out++ = '\r';
      }
      *out++ = '\n';
      ++line_;
      last_cr_ = false;
      prev_cr_ = false;
      continue;
    }
    flush_crs();
    // The LF is written like a line end but line_ stays, since it ends no line here.
    if (b == '\n' && !prev_cr_ && kind_ == FileKind::kData) {
      Warn("an LF without CR is an ordinary byte here; converted back it becomes a line end", line_,
           offset);
    }
    prev_cr_ = false;
    last_cr_ = false;
    if (b == 0) {
      if (!nul_warned_ && kind_ == FileKind::kData) {
        nul_warned_ = true;
        Warn("0x00 bytes (indents and fillers) become blanks; converted back they stay blanks",
             line_, offset);
      }
      *out++ = ' ';
      continue;
    }
    *out++ = static_cast<char>(b);
  }
  output_.resize(static_cast<size_t>(out - output_.data()));
  offset_ += static_cast<int64_t>(bytes.size());
  return true;
}

char32_t ToUtf8Converter::CharacterOf(uint8_t lead, uint8_t trail, int64_t offset) {
  // Asked before the tables, so the second byte can have any value: 0x03 gives U+E003.
  if (lead == kPrintControl) return kPrintControlFirst + trail;
  if (const char32_t cp = gb_.Decode(lead, trail); cp != 0) return cp;
  const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
  if (IsUserCharCode(code)) {
    if (user_ != nullptr) {
      if (const char32_t cp = user_->Character(code); cp != 0) return cp;
    }
    Warn("the code " + CodeText(code) + " of the user-defined rows has no entry in the character " +
             "table" + (table_.empty() ? std::string() : " " + table_) + ": written as U+FFFD",
         Line(), offset);
    return kReplacement;
  }
  failed_ = true;
  error_ = Diagnostic{"the bytes " + Hex(lead) + " " + Hex(trail) + " are not a GB2312 character",
                      Line(), 0, offset};
  // 0 tells the caller to stop; failed_ and error_ are already set.
  return 0;
}

bool ToUtf8Converter::Finish() {
  if (failed_) return false;
  if (lead_held_) {
    failed_ = true;
    error_ =
        Diagnostic{"the byte " + Hex(lead_) + " begins a character that the file does not finish",
                   Line(), 0, lead_offset_};
    return false;
  }
  if (kind_ != FileKind::kMaster) {
    // In a data file the CRs go out before the end marks, the order they were read in; for kAny
    // the held marks are dropped.
    if (kind_ == FileKind::kData) {
      for (; crs_ > 0; --crs_) output_.push_back('\r');
      output_.append(static_cast<size_t>(end_bytes_), static_cast<char>(kEndMark));
    } else {
      for (; crs_ > 0; --crs_) output_.push_back('\r');
    }
    end_bytes_ = 0;
    return true;
  }
  // The 0x1A bytes still held stand at the very end: the end mark or the padding of a copy file,
  // but data in a data file, where the data reader reads them as part of the last field.
  if (kind_ == FileKind::kData) {
    FlushEndBytes();
  } else {
    end_bytes_ = 0;
  }
  lines_.Finish(false, false);
  // Asked after lines_.Finish, since CRs held until then count as characters of the open line.
  if (kind_ == FileKind::kMaster && lines_.line_open()) {
    Warn(
        "the last line has no line end, so the merge leaves it out; converted back as a master "
        "file it gets one",
        lines_.line());
  }
  return true;
}

bool ToUtf8Converter::Pair(uint8_t lead, uint8_t trail) {
  const char32_t cp = CharacterOf(lead, trail, lead_offset_);
  if (cp == 0) return false;
  FlushEndBytes();
  std::string bytes;
  AppendUtf8(&bytes, cp);
  lines_.Put(cp, bytes);
  prev_cr_ = false;
  return true;
}

void ToUtf8Converter::Ascii(uint8_t b, int64_t offset) {
  if (b == '\n' && !prev_cr_ && kind_ != FileKind::kAny) {
    Warn("an LF without CR is an ordinary byte here; converted back it becomes a line end",
         lines_.line(), offset);
  }
  prev_cr_ = b == '\r';
  if (b == 0) {
    if (!nul_warned_ && kind_ != FileKind::kAny) {
      nul_warned_ = true;
      Warn("0x00 bytes (indents and fillers) become blanks; converted back they stay blanks",
           lines_.line(), offset);
    }
    // lines_ still gets the character 0, which it counts among the blanks, while a space is
    // written.
    lines_.Put(0, " ");
    return;
  }
  char c = static_cast<char>(b);
  lines_.Put(b, std::string_view(&c, 1));
}

void ToUtf8Converter::FlushEndBytes() {
  if (end_bytes_ == 0) return;
  static constexpr char kEnd = static_cast<char>(kEndMark);
  for (; end_bytes_ > 0; --end_bytes_) lines_.Put(kEndMark, std::string_view(&kEnd, 1));
  prev_cr_ = false;
}

void ToUtf8Converter::Warn(std::string message, int64_t line, int64_t offset) {
  if (warn_) warn_(Diagnostic{std::move(message), line, 0, offset});
}

void ToUtf8Converter::WriteEnd(const LineEnd& end, std::string* out) {
  switch (kind_) {
    case FileKind::kAny:
      // A CR of its own right before the line end must not join it into one CR LF.
      out->append(end.soft && end.after_cr ? "\r\r\n" : "\n");
      return;
    case FileKind::kData:
      out->append(end.soft ? "\r\r\n" : "\n");
      return;
    case FileKind::kMaster:
      break;
  }
  if (end.soft) {
    // Inside a paragraph a plain LF is enough, because the conversion back makes the end soft
    // again by the rule. Outside one, or after a CR of its own, which an LF would join into CR LF,
    // CR CR LF has to stay.
    out->append(end.rule_soft && !end.after_cr ? "\n" : "\r\r\n");
    return;
  }
  out->append("\n");
  // With the lines "@R", "one" and "two", a hard end after "one" is written as LF, which the
  // conversion back turns into CR CR LF.
  if (end.rule_soft) {
    Warn(
        "this hard line end ends the re-flow paragraph before the next empty line; converted "
        "back it becomes a soft line end and the paragraph goes on",
        end.line);
  }
}

}  // namespace xj
