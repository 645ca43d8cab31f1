// The line ends of the program's texts, shared by both directions of the converter: finds the line
// ends (CR CR LF soft, CR LF hard) in a stream of characters, tells the lines of a re-flow
// paragraph by the paragraph rule, and holds each line end back until the first characters of the
// next line show whether the paragraph goes on.
#ifndef XJ_CONVERT_TEXT_LINES_H_
#define XJ_CONVERT_TEXT_LINES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace xj {

/// What a line is, as far as the paragraph rule cares.
enum class LineKind {
  kEmpty,  ///< no characters before its line end
  kMark,   ///< begins with "@R" or "@r"
  kOther,  ///< any other line
  kEnd,    ///< there is no further line: the text ends
};

/// The paragraph rule: the lines after a re-flow mark up to the next empty line, the next re-flow
/// mark or the end of the text are one paragraph, and all of them but the last end soft.
class ParagraphRule {
 public:
  /// Whether a line of `line` kind followed by a line of `next` kind gets a soft end; call it for
  /// every line in order.
  bool SoftEnd(LineKind line, LineKind next);

 private:
  bool in_paragraph_ = false;
};

/// One line end as the line layer hands it over to be written.
struct LineEnd {
  int64_t line = 0;        ///< Number of the line it ends, from 1.
  bool soft = false;       ///< The text has CR CR LF here.
  bool rule_soft = false;  ///< The paragraph rule gives this line a soft end.
  bool after_cr = false;   ///< The line's last character is a CR that is not part of a line end.
  bool blank = false;  ///< The line has characters, all of them blanks (space, tab, NUL, U+3000).
};

/// Splits a stream of characters into lines and writes each character's bytes and each line end.
class TextLines {
 public:
  /// Writes the bytes of one line end into `out`.
  using EndWriter = std::function<void(const LineEnd& end, std::string* out)>;

  /// Writes into `out`; `lf_ends_line` makes an LF without CR a line end too.
  TextLines(bool lf_ends_line, EndWriter write_end, std::string* out);

  /// Takes one character and the bytes that stand for it in the output.
  void Put(char32_t ch, std::string_view bytes);
  /// Ends the text: CRs still held become a line end when `cr_ends_line` (else ordinary
  /// characters), an unfinished last line gets a hard line end when `end_open_line`, and every
  /// byte held back is written.
  void Finish(bool cr_ends_line, bool end_open_line);

  /// Number of the line being read, from 1.
  int64_t line() const { return line_; }
  /// Whether the line being read has characters but no line end yet.
  bool line_open() const { return chars_ > 0; }

 private:
  void Char(char32_t ch, std::string_view bytes);
  void FlushCrs();
  void End(bool soft);
  // The kind of the line being read, or kEnd while its first characters cannot tell yet.
  LineKind KnownKind() const;
  // The kind of the line being read once nothing more comes on it.
  LineKind FinalKind() const;
  void Release(LineKind next);

  bool lf_ends_line_;
  EndWriter write_end_;
  std::string* out_;
  ParagraphRule rule_;
  int crs_ = 0;  // CRs held back, at most two, that may begin a line end
  int64_t line_ = 1;
  int64_t chars_ = 0;  // characters of the current line
  char32_t first_ = 0;
  char32_t second_ = 0;
  bool blank_ = true;
  bool last_cr_ = false;
  bool held_ = false;  // the previous line's end waits for this line's first characters
  LineEnd held_end_;
  LineKind held_kind_ = LineKind::kOther;
  std::string head_;  // bytes of this line's first characters, written after the held end
};

}  // namespace xj

#endif  // XJ_CONVERT_TEXT_LINES_H_
