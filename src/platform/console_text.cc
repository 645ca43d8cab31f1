// UTF-8 in pieces to UTF-16, for the console's wide characters.
#include "platform/console_text.h"

#include "platform/utf16.h"

namespace xj {

namespace {

/// The bytes of the UTF-8 character that `lead` starts; 1 for a byte that starts none.
int SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

void Utf8Pieces::Take(std::string_view bytes, std::u16string* out) {
  std::string text(held_, static_cast<size_t>(held_count_));
  text.append(bytes);
  held_count_ = 0;
  // A character cut at the end: its lead byte is one of the last three, and its bytes are not
  // all there.
  size_t keep = text.size();
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char b = static_cast<unsigned char>(text[text.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    if (SequenceLength(b) > static_cast<int>(back)) keep = text.size() - back;
    break;
  }
  for (size_t i = keep; i < text.size(); ++i) held_[held_count_++] = text[i];
  *out += Utf16OfUtf8(std::string_view(text).substr(0, keep));
}

void Utf8Pieces::Finish(std::u16string* out) {
  if (held_count_ > 0) *out += Utf16OfUtf8(std::string_view(held_, held_count_));
  held_count_ = 0;
}

}  // namespace xj
