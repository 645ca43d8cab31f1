// Copy-file names.
#include "app/copy_names.h"

#include "text/text_bytes.h"

namespace xj {

namespace {

/// The digits every counter gets; a larger one gets as many as it needs.
constexpr int kCounterDigits = 3;
/// The name part of every copy of way C.
constexpr std::string_view kPrintOnlyNumber = "000";

/// Writes `value` in hexadecimal, upper case, with leading zeros up to three digits, at `out`;
/// returns the number of digits.
int FormatHex3(uint16_t value, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const int n = value > 0xFFF ? 4 : kCounterDigits;
  for (int i = n - 1; i >= 0; --i) {
    out[i] = kDigits[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
  return n;
}

}  // namespace

std::string_view FormDefaultCopyName(std::string_view master_name, uint16_t counter,
                                     bool print_only, CopyNameBuffer* out) {
  std::string_view stem = master_name.substr(0, master_name.find('.'));
  // The stem is cut between characters: half a double-byte character would make a name that
  // cannot be created.
  size_t kept = 0;
  while (kept < stem.size()) {
    size_t width = text::StartsPair(stem[kept]) && kept + 1 < stem.size() ? 2 : 1;
    if (kept + width > kMaxCopyNameStem) break;
    kept += width;
  }
  size_t n = stem.substr(0, kept).copy(out->data(), kept);
  (*out)[n++] = '.';
  if (print_only) {
    n += kPrintOnlyNumber.copy(out->data() + n, kPrintOnlyNumber.size());
  } else {
    n += static_cast<size_t>(FormatHex3(counter, out->data() + n));
  }
  return std::string_view(out->data(), n);
}

}  // namespace xj
