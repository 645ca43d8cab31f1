// Fuzzes the line-break search: the first byte is the width, the rest the text (0x00 bytes, which
// the re-flow never collects, become blanks). The buffer has exactly the room the search may use,
// so a byte written past it is a sanitizer report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "text/line_break.h"
#include "text/text_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int width = data[0];
  std::vector<uint8_t> text(data + 1, data + size);
  std::replace(text.begin(), text.end(), uint8_t{0}, uint8_t{' '});
  const int last = static_cast<int>(text.size()) - 1;

  std::vector<uint8_t> buffer(text.size() + static_cast<size_t>(width));
  std::copy(text.begin(), text.end(), buffer.begin());
  xj::LineBreak br = xj::FindLineBreak(buffer.data(), last, width);

  // The line and the rest lie inside the text with its fillers.
  XJ_FUZZ_CHECK(br.lineEnd >= 0 && br.lineEnd <= br.textEnd);
  XJ_FUZZ_CHECK(br.textEnd >= last && br.textEnd - last <= width);
  // The line and the rest are the text again once the inserted fillers are taken out, and the
  // fillers lie inside the line.
  std::vector<uint8_t> without;
  for (int i = 0; i <= br.textEnd; ++i) {
    if (buffer[i] == 0) {
      XJ_FUZZ_CHECK(i <= br.lineEnd);
    } else {
      without.push_back(buffer[i]);
    }
  }
  XJ_FUZZ_CHECK(without == text);
  // Fillers justify a cut line to the width, never beyond it: only the blanks at the break,
  // which stay on the line, may reach past it.
  if (br.textEnd > last) {
    int content_end = br.lineEnd;
    while (content_end >= 0 && buffer[content_end] == ' ') --content_end;
    while (content_end >= 1 &&
           xj::text::IsFullWidthBlank(buffer[content_end - 1], buffer[content_end])) {
      content_end -= 2;
      while (content_end >= 0 && buffer[content_end] == ' ') --content_end;
    }
    XJ_FUZZ_CHECK(content_end + 1 <= std::max(width, 2));
  }
  // The line ends on a character boundary of the text and takes at least its first character.
  int line_bytes = 0;
  for (int i = 0; i <= br.lineEnd; ++i) line_bytes += buffer[i] != 0;
  int at = 0;
  while (at < line_bytes) at += (text[at] & 0x80) != 0 ? 2 : 1;
  XJ_FUZZ_CHECK(at == line_bytes || line_bytes == static_cast<int>(text.size()));
  XJ_FUZZ_CHECK(line_bytes >= std::min<int>((text[0] & 0x80) != 0 ? 2 : 1, text.size()));
  return 0;
}
