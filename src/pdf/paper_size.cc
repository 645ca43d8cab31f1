// Paper sizes from the command line and from the locale.
#include "pdf/paper_size.h"

#include <charconv>

namespace xj {

namespace {

/// glibc's paper sizes of A4 and Letter, in whole millimetres.
constexpr int kA4WidthMm = 210;
constexpr int kA4HeightMm = 297;
constexpr int kLetterWidthMm = 216;
constexpr int kLetterHeightMm = 279;

// Folds only the ASCII letters of `text`, whatever the locale; `lower` is compared as it stands,
// so it must already be lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

/// Reads one side in millimetres.
bool ParseSide(std::string_view text, double* millimetres) {
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, *millimetres);
  // The number must take up the whole text, so "210mm" fails at its "m"; a NaN fails both range
  // comparisons and is refused too.
  return error == std::errc() && rest == end && *millimetres >= kMinPaperMillimetres &&
         *millimetres <= kMaxPaperMillimetres;
}

}  // namespace

bool ParsePaperSize(std::string_view text, PaperSize* size) {
  if (EqualsIgnoringCase(text, "a4")) {
    *size = kA4Paper;
    return true;
  }
  if (EqualsIgnoringCase(text, "letter")) {
    *size = kLetterPaper;
    return true;
  }
  const size_t x = text.find_first_of("xX");
  double width = 0;
  double height = 0;
  // The test for npos must come first: npos + 1 wraps to 0, so a bare "210" would otherwise be
  // read twice, as a 210 x 210 sheet. In "210x297x5" the second side is "297x5", which ParseSide
  // refuses.
  if (x == std::string_view::npos || !ParseSide(text.substr(0, x), &width) ||
      !ParseSide(text.substr(x + 1), &height)) {
    return false;
  }
  *size = {width * kPointsPerMillimetre, height * kPointsPerMillimetre};
  return true;
}

PaperSize LocalePaperSize(std::string_view locale, int width_mm, int height_mm) {
  const bool no_choice = locale.empty() || locale == "C" || locale == "POSIX" ||
                         locale.starts_with("C.") || width_mm <= 0 || height_mm <= 0;
  if (no_choice) return kLetterPaper;
  if (width_mm == kA4WidthMm && height_mm == kA4HeightMm) return kA4Paper;
  // Whole millimetres are rounded: converted, 216 x 279 would give about 612.3 x 790.9 points
  // instead of Letter's 612 x 792.
  if (width_mm == kLetterWidthMm && height_mm == kLetterHeightMm) return kLetterPaper;
  return {width_mm * kPointsPerMillimetre, height_mm * kPointsPerMillimetre};
}

}  // namespace xj
