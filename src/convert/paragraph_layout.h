// Lays out the re-flowed paragraphs of a master file in lines of a given width, so that a
// paragraph written as one long line in an editor re-flows in the program to that many columns.
// Each paragraph's text is taken as one stream and cut the way the program's re-flow cuts it:
// the same units, closing marks kept with the character before them, words extended to their
// end, and the program's own line-break search, whose fillers justify each line to the width.
#ifndef XJ_CONVERT_PARAGRAPH_LAYOUT_H_
#define XJ_CONVERT_PARAGRAPH_LAYOUT_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/stream_converter.h"

namespace xj {

/// Widest line `--width` takes: what the program's line buffer holds with room to spare.
constexpr int kMaxLayoutWidth = 1000;
/// Narrowest line `--width` takes.
constexpr int kMinLayoutWidth = 2;

/// Cuts the text of one paragraph (no line ends, no 0x00) into lines of `width` bytes, indent
/// included, the way the program's re-flow cuts these lines again in a copy whose values are as
/// long as their references; each line starts with `indent` 0x00 bytes, and every line but the
/// last is padded to the width (`PadToWidth`). A variable reference ^NAME^ counts with its
/// markup, as it stands in the master file.
std::vector<std::string> LayOutParagraph(std::string_view text, int width, int indent);

/// Gives a line that the cut left narrower than `width` (indent included) the missing width as
/// 0x00 fillers at its end, before its blanks: the program then measures it as wide as the others,
/// so its re-flow cuts with the same width there, and it drops the fillers when it re-flows.
void PadToWidth(std::string* line, int width, int indent);

/// Re-lays the paragraphs after re-flow marks in a master file of the program's form, given in
/// pieces of any size. Lines outside paragraphs pass unchanged; declaration lines inside a
/// paragraph are written before its text; an empty line inside a paragraph keeps its place.
class ParagraphLayout {
 public:
  /// Lays out in lines of `width` bytes.
  explicit ParagraphLayout(int width) : width_(width) {}
  /// Takes the next bytes of the master file; what is ready is appended to `*out`.
  void Feed(std::string_view bytes, std::string* out);
  /// Ends the master file: everything held is appended to `*out`.
  void Finish(std::string* out);

 private:
  void Line(std::string_view text, bool soft, std::string* out);
  void WriteParagraph(bool last_soft, std::string* out);

  int width_;
  std::string input_;        // bytes not yet split into lines
  bool ended_ = false;       // the end mark was met: the rest passes as it is
  bool after_mark_ = false;  // a re-flow mark was read; its paragraph is being collected
  bool has_text_ = false;
  int indent_ = 0;
  std::string text_;
  std::string headers_;  // header lines met inside the paragraph, with their line ends
};

/// `to-gb --master --width N`: a UTF-8 master converted, then laid out by `ParagraphLayout`.
class LaidOutMasterConverter : public StreamConverter {
 public:
  /// Takes over `converter`, whose output is laid out in lines of `width`.
  LaidOutMasterConverter(std::unique_ptr<StreamConverter> converter, int width)
      : converter_(std::move(converter)), layout_(width) {}

  bool Feed(std::string_view bytes) override;
  bool Finish() override;

 private:
  std::unique_ptr<StreamConverter> converter_;
  ParagraphLayout layout_;
};

}  // namespace xj

#endif  // XJ_CONVERT_PARAGRAPH_LAYOUT_H_
