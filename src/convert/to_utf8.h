// The program's files (master files, data files, copy files) to UTF-8: the symbol codes
// 0x81xx / 0x82xx back to their full-width symbols, the codes of the user-defined rows to the
// characters of the office's character table, fillers and indents as spaces, LF line ends,
// without the end mark and the 0x1A padding. Data files and copy files take a path of their own,
// a byte at a time into a fixed output run, at the speed of iconv.
#ifndef XJ_CONVERT_TO_UTF8_H_
#define XJ_CONVERT_TO_UTF8_H_

#include <cstdint>
#include <string_view>

#include "convert/stream_converter.h"
#include "convert/text_lines.h"
#include "platform/gb2312.h"
#include "platform/user_chars.h"

namespace xj {

/// Converts one of the program's files to UTF-8.
///
/// Every kind: two-byte characters (GB2312 pairs and symbol codes) become their Unicode
/// characters, the print-control pairs 0xFF xx become U+E000 + xx, 0x00 becomes a space, CR LF
/// becomes LF. A soft line end (CR CR LF) becomes LF for `kAny`; it stays CR CR LF in a data file,
/// where it is data; in a master file it becomes LF where the paragraph rule of `ToGbConverter`
/// gives it back, and stays CR CR LF elsewhere. A master file ends at its first 0x1A (what
/// follows is left out); the other kinds lose only the 0x1A bytes at the very end of the file and
/// keep any other 0x1A as U+001A. A code of the user-defined rows 0xAA to 0xAF becomes the
/// character `user` gives it; one that has no entry there becomes U+FFFD, with a warning. Any
/// other pair that stands for no character is an error with its offset. Warnings tell where
/// converting back would change what the program reads.
class ToUtf8Converter : public StreamConverter {
 public:
  /// Converts with the tables of `gb` and the characters of `user` (null: none), which must
  /// outlive the converter; warnings go to `warn`; `table` names the character table in them.
  ToUtf8Converter(const Gb2312& gb, FileKind kind, WarningSink warn = nullptr,
                  const UserChars* user = nullptr, std::string table = "");

  bool Feed(std::string_view bytes) override;
  bool Finish() override;

 private:
  bool FeedPlain(std::string_view bytes);
  /// The character of a pair, or 0 after an error.
  char32_t CharacterOf(uint8_t lead, uint8_t trail, int64_t offset);
  int64_t Line() const { return kind_ == FileKind::kMaster ? lines_.line() : line_; }
  bool Pair(uint8_t lead, uint8_t trail);
  void Ascii(uint8_t b, int64_t offset);
  void FlushEndBytes();
  void Warn(std::string message, int64_t line, int64_t offset = -1);
  void WriteEnd(const LineEnd& end, std::string* out);

  const Gb2312& gb_;
  const UserChars* user_;
  std::string table_;
  FileKind kind_;
  // The plain path's line ends: CRs held back (at most two), whether the last character written
  // is a CR of its own, and the line being read.
  int crs_ = 0;
  bool last_cr_ = false;
  int64_t line_ = 1;
  WarningSink warn_;
  TextLines lines_;
  bool failed_ = false;
  bool ended_ = false;  // a master file's end mark has been read
  bool after_end_warned_ = false;
  bool nul_warned_ = false;  // the first 0x00 byte has been warned about
  bool prev_cr_ = false;
  bool lead_held_ = false;  // a pair's first byte waits for its second
  uint8_t lead_ = 0;
  int64_t lead_offset_ = 0;
  int64_t end_bytes_ = 0;  // 0x1A bytes held back: padding if nothing else follows
  int64_t offset_ = 0;     // input offset of the piece being fed
};

}  // namespace xj

#endif  // XJ_CONVERT_TO_UTF8_H_
