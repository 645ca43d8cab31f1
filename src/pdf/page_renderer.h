// Draws one sheet of the emulated printer with cairo: every character struck in its cell, in a
// Chinese font shaped once per character through pango, bolder the more often it was struck,
// double height in a two-line mode, and the underscores and hyphens as rules across their cells
// (a hyphen alone among other characters is the text's own and keeps its shape). A character
// struck again is drawn in the font's bold face where there is one, and each further strike
// draws it once more a little to the right, as the print head strikes it again; every drawing is
// a glyph of an embedded font, so that a bold page costs about what a plain one does.
#ifndef XJ_PDF_PAGE_RENDERER_H_
#define XJ_PDF_PAGE_RENDERER_H_

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/line_printer.h"
#include "pdf/page_grid.h"
#include "platform/gb2312.h"
#include "platform/user_chars.h"

namespace xj {

/// Size of the characters in points (the common size of Chinese body text).
constexpr double kFontSizePoints = 10.5;
/// Distance from the top of a line to the characters' baseline, in points: the em box centred
/// in the line, with the baseline at 0.88 of it.
constexpr double kBaselinePoints = (kPointsPerLine - kFontSizePoints) / 2 + 0.88 * kFontSizePoints;
/// Distance from the top of a line to the middle of its underline, in points.
constexpr double kUnderlinePoints = 11.0;
/// Distance from the top of a line to the middle of its strike-through line, in points.
constexpr double kStrikeThroughPoints = 6.5;
/// Thickness of both rules, in points.
constexpr double kRulePoints = 0.6;
/// How far to the right a character is drawn again for a further strike, in points.
constexpr double kRestrikeOffsetPoints = 0.45;
/// Strikes after the first that still make a character bolder.
constexpr int kMostRestrikes = 3;

/// How a character struck again over itself is drawn bolder.
enum class Emboldening {
  /// In the font's bold face, and for each strike after the second the bold glyph again, offset.
  kBoldFace,
  /// The plain glyph drawn again, offset, once for each strike after the first.
  kOverstrike,
};

/// Draws sheets; shapes each character once and keeps it for later sheets.
class PageRenderer {
 public:
  /// Draws with the font family `font_family` and decodes the double-byte characters with `gb`,
  /// which must outlive the renderer. Bold is drawn as `emboldening` says; kBoldFace falls back
  /// to kOverstrike where fontconfig has no bold face of the family.
  PageRenderer(const Gb2312& gb, const std::string& font_family,
               Emboldening emboldening = Emboldening::kBoldFace);
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  /// Draws the ink of `page` in black on `cr`, whose user space is the sheet in points with its
  /// top left corner at the origin.
  void Draw(cairo_t* cr, const PageGrid& page);

  /// How bold is drawn.
  Emboldening emboldening() const { return emboldening_; }

  /// Draws the codes of the user-defined rows: as the character `table` names (null: none) in
  /// the font, or else in the pattern the stream gave them in `patterns` (null: none); both
  /// must outlive the renderer.
  void SetUserChars(const UserChars* table, const DefinedPatterns* patterns) {
    table_ = table;
    patterns_ = patterns;
  }

  /// The character a code stands for: ASCII, a frame glyph, a GB2312 or symbol-code character,
  /// a user-defined one the table names, or '?' for a code that stands for none (0 for a
  /// user-defined code that the table does not name).
  char32_t CharacterOf(PrintCode code) const;

 private:
  /// A shaped character.
  struct Glyph {
    /// Whether the font (or a fallback) has the character.
    bool present = false;
    /// The font the character is shaped in (a reference is held).
    PangoFont* font = nullptr;
    unsigned long index = 0;
    /// Advance width in points.
    double advance = 0;
    /// The character in UTF-8, for the text of the PDF.
    std::string utf8;
  };

  /// The shaped character, in the bold face when `bold`.
  const Glyph& GlyphOf(char32_t character, bool bold);
  /// Draws one character struck at `column` of the line whose top is `top`.
  void DrawStrike(cairo_t* cr, const Strike& strike, int column, double top);
  /// Draws a user-defined character's pattern at `column` of the line whose top is `top`.
  void DrawPattern(cairo_t* cr, const DotPattern& pattern, const Strike& strike, int column,
                   double top);
  /// Draws the characters collected for one sub-line that need no transformation.
  void FlushRun(cairo_t* cr);
  /// Draws one character at `x` on the line whose top is `top`, narrowed by `squeeze` and
  /// double height when `tall`, and `copies` more times, each a re-strike offset further right.
  void DrawTransformed(cairo_t* cr, const Glyph& glyph, double x, double top, double squeeze,
                       bool tall, int copies);

  const Gb2312& gb_;
  const UserChars* table_ = nullptr;
  const DefinedPatterns* patterns_ = nullptr;
  PangoFontMap* font_map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontDescription* description_ = nullptr;
  PangoFontDescription* bold_description_ = nullptr;
  Emboldening emboldening_;
  /// The shaped characters, plain and bold.
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, Glyph> bold_glyphs_;
  // The run being collected: plain glyphs of one font, with their text and clusters.
  PangoFont* run_font_ = nullptr;
  std::vector<cairo_glyph_t> run_glyphs_;
  std::vector<cairo_text_cluster_t> run_clusters_;
  std::string run_text_;
};

}  // namespace xj

#endif  // XJ_PDF_PAGE_RENDERER_H_
