// The paper a page of xinjian-pdf is printed on: a named size (A4, Letter) or one given in
// millimetres, read from the command line, or the paper size of the user's locale (LC_PAPER),
// falling back to Letter where the locale names none.
#ifndef XJ_PDF_PAPER_SIZE_H_
#define XJ_PDF_PAPER_SIZE_H_

#include <string_view>

namespace xj {

/// A sheet of paper in points, upright: width across, height down.
struct PaperSize {
  /// Width across, in points.
  double width = 0;
  /// Height down, in points.
  double height = 0;
};

/// Points to the millimetre.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
/// ISO A4, 210 x 297 mm.
constexpr PaperSize kA4Paper = {210 * kPointsPerMillimetre, 297 * kPointsPerMillimetre};
/// US Letter, 8.5 x 11 inches.
constexpr PaperSize kLetterPaper = {612, 792};
/// Smallest and largest side of a paper given in millimetres.
constexpr double kMinPaperMillimetres = 50;
constexpr double kMaxPaperMillimetres = 2000;

/// Reads a paper size as `--paper` takes it: "a4" or "letter" (in any case), or WIDTHxHEIGHT in
/// millimetres ("210x297", "215.9x279.4"), each side from 50 to 2000. Returns false for
/// anything else.
bool ParsePaperSize(std::string_view text, PaperSize* size);

/// The paper of the locale in force for LC_PAPER, from its name (as setlocale reports it) and
/// the width and height in millimetres it gives (nl_langinfo's _NL_PAPER_WIDTH and
/// _NL_PAPER_HEIGHT): A4 or Letter when it is one of them (210 x 297 and 216 x 279), that size
/// otherwise. The C and POSIX locales (C.UTF-8 among them), and a locale that gives no size,
/// name no paper of the user's: then Letter.
PaperSize LocalePaperSize(std::string_view locale, int width_mm, int height_mm);

}  // namespace xj

#endif  // XJ_PDF_PAPER_SIZE_H_
