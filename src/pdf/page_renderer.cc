// Sheet drawing: character shaping through pango, glyph runs and rules through cairo.
#include "pdf/page_renderer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <utility>

#include "pdf/cjk_font.h"

namespace xj {

namespace {

constexpr char32_t kUnknownCharacter = U'?';
constexpr PrintCode kFirstPrintableAscii = 0x21;
constexpr PrintCode kLastPrintableAscii = 0x7E;
constexpr PrintCode kHyphen = '-';
/// A double-height character and its rules are drawn at twice the offsets from the line top.
constexpr double kTallScale = 2.0;

/// Fills one rule across `columns` cells from `column`, `offset` points below `top`.
void FillRule(cairo_t* cr, double top, double offset, int column, int columns) {
  cairo_rectangle(cr, ColumnLeftPoints(column), top + offset - kRulePoints / 2,
                  columns * kPointsPerColumn, kRulePoints);
  cairo_fill(cr);
}

/// Whether a hyphen (of kind `bit`) stands alone at a cell: no character struck there and no
/// hyphen beside it. Such a hyphen is one of the text and is drawn as the font's hyphen; all
/// others are strike-through rules.
bool IsLoneHyphen(const PageGrid& page, int sub_line, int column, uint8_t bit) {
  const Cell& cell = page.At(sub_line, column);
  if ((cell.rules & bit) == 0 || cell.strikes[0].count != 0) return false;
  auto hyphen_at = [&](int c) {
    return c >= 0 && c < page.paper().columns && (page.At(sub_line, c).rules & bit) != 0;
  };
  return !hyphen_at(column - 1) && !hyphen_at(column + 1);
}

/// Fills the rules of one kind on one sub-line, joining neighbouring cells into one rule; a lone
/// hyphen is left out when `hyphens` is set.
void DrawRules(cairo_t* cr, const PageGrid& page, int sub_line, uint8_t bit, double offset,
               bool hyphens) {
  const double top = SubLineTopPoints(sub_line);
  const int columns = page.paper().columns;
  int start = -1;
  for (int column = 0; column <= columns; ++column) {
    const bool has = column < columns && (page.At(sub_line, column).rules & bit) != 0 &&
                     !(hyphens && IsLoneHyphen(page, sub_line, column, bit));
    if (has && start < 0) start = column;
    if (!has && start >= 0) {
      FillRule(cr, top, offset, start, column - start);
      start = -1;
    }
  }
}

}  // namespace

PageRenderer::PageRenderer(const Gb2312& gb, const std::string& font_family,
                           Emboldening emboldening)
    : gb_(gb),
      emboldening_(emboldening == Emboldening::kBoldFace && !HasBoldFace(font_family)
                       ? Emboldening::kOverstrike
                       : emboldening) {
  font_map_ = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(font_map_);
  // Sizes are in points, and glyphs are not fitted to a pixel grid, so that a PNG page and a
  // PDF page show the same layout.
  pango_cairo_context_set_resolution(context_, kPointsPerInch);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  description_ = pango_font_description_new();
  pango_font_description_set_family(description_, font_family.c_str());
  pango_font_description_set_absolute_size(description_, kFontSizePoints * PANGO_SCALE);
  bold_description_ = pango_font_description_copy(description_);
  pango_font_description_set_weight(bold_description_, PANGO_WEIGHT_BOLD);
}

PageRenderer::~PageRenderer() {
  for (auto* glyphs : {&glyphs_, &bold_glyphs_}) {
    for (auto& [character, glyph] : *glyphs) {
      if (glyph.font != nullptr) g_object_unref(glyph.font);
    }
  }
  pango_font_description_free(bold_description_);
  pango_font_description_free(description_);
  g_object_unref(context_);
  g_object_unref(font_map_);
}

char32_t PageRenderer::CharacterOf(PrintCode code) const {
  if (IsUserCharCode(code)) return table_ != nullptr ? table_->Character(code) : 0;
  if (IsDoubleByteCode(code)) {
    const char32_t character = gb_.Decode(static_cast<uint8_t>(code >> 8), code & 0xFF);
    return character != 0 ? character : kUnknownCharacter;
  }
  if (code >= kFirstPrintableAscii && code <= kLastPrintableAscii) return code;
  const char32_t frame = FrameGlyph(static_cast<uint8_t>(code));
  return frame != 0 ? frame : kUnknownCharacter;
}

const PageRenderer::Glyph& PageRenderer::GlyphOf(char32_t character, bool bold) {
  std::unordered_map<char32_t, Glyph>& glyphs = bold ? bold_glyphs_ : glyphs_;
  auto found = glyphs.find(character);
  if (found != glyphs.end()) return found->second;
  Glyph glyph;
  AppendUtf8(&glyph.utf8, character);
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, bold ? bold_description_ : description_);
  pango_layout_set_text(layout, glyph.utf8.data(), static_cast<int>(glyph.utf8.size()));
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line != nullptr && line->runs != nullptr) {
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (run->glyphs->num_glyphs > 0 && run->item->analysis.font != nullptr &&
        PANGO_IS_CAIRO_FONT(run->item->analysis.font)) {
      const PangoGlyphInfo& info = run->glyphs->glyphs[0];
      if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && info.glyph != PANGO_GLYPH_EMPTY) {
        glyph.present = true;
        glyph.font = PANGO_FONT(g_object_ref(run->item->analysis.font));
        glyph.index = info.glyph;
        glyph.advance = static_cast<double>(info.geometry.width) / PANGO_SCALE;
      }
    }
  }
  g_object_unref(layout);
  return glyphs.emplace(character, std::move(glyph)).first->second;
}

void PageRenderer::Draw(cairo_t* cr, const PageGrid& page) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const int columns = page.paper().columns;
  for (int sub_line = 0; sub_line < page.subLines(); ++sub_line) {
    if (!page.SubLineUsed(sub_line)) continue;
    const double top = SubLineTopPoints(sub_line);
    for (int column = 0; column < columns; ++column) {
      for (const Strike& strike : page.At(sub_line, column).strikes) {
        if (strike.count == 0) break;
        DrawStrike(cr, strike, column, top);
      }
      for (const bool tall : {false, true}) {
        if (IsLoneHyphen(page, sub_line, column,
                         tall ? rule::kTallStrikeThrough : rule::kStrikeThrough)) {
          DrawStrike(cr, {kHyphen, 1, tall}, column, top);
        }
      }
    }
    FlushRun(cr);
    DrawRules(cr, page, sub_line, rule::kUnderline, kUnderlinePoints, false);
    DrawRules(cr, page, sub_line, rule::kStrikeThrough, kStrikeThroughPoints, true);
    DrawRules(cr, page, sub_line, rule::kTallUnderline, kTallScale * kUnderlinePoints, false);
    DrawRules(cr, page, sub_line, rule::kTallStrikeThrough, kTallScale * kStrikeThroughPoints,
              true);
  }
  cairo_restore(cr);
}

void PageRenderer::DrawStrike(cairo_t* cr, const Strike& strike, int column, double top) {
  const int extra = std::min<int>(strike.count - 1, kMostRestrikes);
  char32_t character = CharacterOf(strike.code);
  if (IsUserCharCode(strike.code)) {
    // The font's character where the table names one the font has, else the stream's pattern.
    const DotPattern* pattern = patterns_ != nullptr ? patterns_->Find(strike.code) : nullptr;
    if ((character == 0 || !GlyphOf(character, false).present) && pattern != nullptr) {
      DrawPattern(cr, *pattern, strike, column, top);
      return;
    }
    if (character == 0) character = kUnknownCharacter;
  }
  bool bold = extra > 0 && emboldening_ == Emboldening::kBoldFace;
  const Glyph* glyph = &GlyphOf(character, bold);
  if (bold && !glyph->present) {
    bold = false;
    glyph = &GlyphOf(character, false);
  }
  if (!glyph->present) return;
  // The bold face is the first re-strike; every further one is the glyph again, offset.
  const int copies = bold ? extra - 1 : extra;
  const double cell_width = (IsDoubleByteCode(strike.code) ? 2 : 1) * kPointsPerColumn;
  const double squeeze = glyph->advance > cell_width ? cell_width / glyph->advance : 1.0;
  const double x = ColumnLeftPoints(column) + (cell_width - glyph->advance * squeeze) / 2;
  if (strike.tall || squeeze != 1.0) {
    DrawTransformed(cr, *glyph, x, top, squeeze, strike.tall, copies);
    return;
  }
  if (glyph->font != run_font_) FlushRun(cr);
  run_font_ = glyph->font;
  for (int copy = 0; copy <= copies; ++copy) {
    run_glyphs_.push_back({glyph->index, x + copy * kRestrikeOffsetPoints, top + kBaselinePoints});
  }
  // The copies belong to the character's one cluster: its text is there once.
  run_clusters_.push_back({static_cast<int>(glyph->utf8.size()), 1 + copies});
  run_text_ += glyph->utf8;
}

void PageRenderer::DrawPattern(cairo_t* cr, const DotPattern& pattern, const Strike& strike,
                               int column, double top) {
  FlushRun(cr);
  // The 24 x 24 dots fill the em box a character of the font takes, in the middle of the cell.
  const double dot = kFontSizePoints / kPatternDots;
  const double left = ColumnLeftPoints(column) + (2 * kPointsPerColumn - kFontSizePoints) / 2;
  const double height = strike.tall ? kTallScale * dot : dot;
  const double em_top =
      top + (strike.tall ? kTallScale : 1.0) * (kPointsPerLine - kFontSizePoints) / 2;
  const int copies = std::min<int>(strike.count - 1, kMostRestrikes);
  for (int copy = 0; copy <= copies; ++copy) {
    const double x = left + copy * kRestrikeOffsetPoints;
    for (int row = 0; row < kPatternDots; ++row) {
      // Each run of dots across a row is one rectangle.
      for (int from = 0; from < kPatternDots;) {
        if (!HasDot(pattern, row, from)) {
          ++from;
          continue;
        }
        int to = from;
        while (to < kPatternDots && HasDot(pattern, row, to)) ++to;
        cairo_rectangle(cr, x + from * dot, em_top + row * height, (to - from) * dot, height);
        from = to;
      }
    }
  }
  cairo_fill(cr);
}

void PageRenderer::FlushRun(cairo_t* cr) {
  if (!run_glyphs_.empty()) {
    cairo_set_scaled_font(cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run_font_)));
    cairo_show_text_glyphs(cr, run_text_.data(), static_cast<int>(run_text_.size()),
                           run_glyphs_.data(), static_cast<int>(run_glyphs_.size()),
                           run_clusters_.data(), static_cast<int>(run_clusters_.size()),
                           cairo_text_cluster_flags_t{});
  }
  run_font_ = nullptr;
  run_glyphs_.clear();
  run_clusters_.clear();
  run_text_.clear();
}

void PageRenderer::DrawTransformed(cairo_t* cr, const Glyph& glyph, double x, double top,
                                   double squeeze, bool tall, int copies) {
  FlushRun(cr);
  cairo_save(cr);
  cairo_translate(cr, x, top);
  cairo_scale(cr, squeeze, tall ? kTallScale : 1.0);
  cairo_set_scaled_font(cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(glyph.font)));
  std::array<cairo_glyph_t, kMostRestrikes + 1> glyphs;
  for (int copy = 0; copy <= copies; ++copy) {
    glyphs[copy] = {glyph.index, copy * kRestrikeOffsetPoints / squeeze, kBaselinePoints};
  }
  const cairo_text_cluster_t cluster = {static_cast<int>(glyph.utf8.size()), 1 + copies};
  cairo_show_text_glyphs(cr, glyph.utf8.data(), static_cast<int>(glyph.utf8.size()), glyphs.data(),
                         1 + copies, &cluster, 1, cairo_text_cluster_flags_t{});
  cairo_restore(cr);
}

}  // namespace xj
