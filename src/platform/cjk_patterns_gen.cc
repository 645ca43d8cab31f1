// Writes the 24 x 24 dot patterns of the Chinese ideographs outside GB2312 as C++ source, drawn
// with cairo and pango in the Chinese font of the build machine when the program is built: the
// characters of the ideograph blocks that the font (or fontconfig's fallback for it) holds and
// GB2312 (the system's iconv telling) lacks, in order, and their patterns in the layout of the
// printer's user-defined character command. The tools then take a new character's pattern from
// the table, on every system, without a font of their own.
//
//   cjk_patterns_gen OUTPUT [--dump CHARACTER...]
//
// --dump prints the patterns of the given code points (hexadecimal) as rows of '#' and '.'.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cjk_ideographs.h"

namespace {

// The pattern's size and byte layout, as the printer protocol gives them: 24 columns of 3 bytes,
// the top dot in the high bit.
constexpr int kDots = 24;
constexpr int kPatternBytes = kDots * kDots / 8;
// The ideographs are drawn in an em box of 22 dots in the middle of the pattern, leaving a dot
// of paper around them as a printer's own characters do; the baseline lies at 0.88 of the box,
// where the Chinese fonts put it.
constexpr int kEm = 22;
constexpr double kBaseline = (kDots - kEm) / 2.0 + 0.88 * kEm;

// Whether GB2312 holds a character, by the system's iconv.
class Gb2312Test {
 public:
  Gb2312Test() : cd_(iconv_open("GB2312", "UTF-32LE")) {}
  ~Gb2312Test() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  bool Holds(char32_t cp) {
    char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8 & 0xFF),
                  static_cast<char>(cp >> 16 & 0xFF), 0};
    char out[8];
    char* in_ptr = in;
    char* out_ptr = out;
    size_t in_left = sizeof(in);
    size_t out_left = sizeof(out);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
           in_left == 0;
  }

 private:
  iconv_t cd_;
};

// The characters that the fonts pango falls back to for the families have: the union of their
// character sets as fontconfig sorts them.
FcCharSet* CoveredCharacters(const std::string& families) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(families.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcCharSet* covered = nullptr;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, &covered, &result);
  FcPatternDestroy(pattern);
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  return covered;
}

// Draws characters one at a time on a 24 x 24 surface of one bit a dot.
class PatternDrawer {
 public:
  explicit PatternDrawer(const std::string& families) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, kDots, kDots);
    cr_ = cairo_create(surface_);
    font_map_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(font_map_);
    pango_context_set_language(context_, pango_language_from_string("zh-cn"));
    // One unit a dot, and whole dots: no grey edges to cut at a threshold.
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    PangoFontDescription* description = pango_font_description_from_string(families.c_str());
    pango_font_description_set_absolute_size(description, kEm * PANGO_SCALE);
    layout_ = pango_layout_new(context_);
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);
  }
  ~PatternDrawer() {
    g_object_unref(layout_);
    g_object_unref(context_);
    g_object_unref(font_map_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  // Draws a character into `pattern`; false when no font has it or it leaves no dot.
  bool Draw(char32_t cp, uint8_t* pattern, std::string* family = nullptr) {
    char utf8[8];
    int size = Utf8(cp, utf8);
    pango_layout_set_text(layout_, utf8, size);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    if (line == nullptr || line->runs == nullptr) return false;
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (run->glyphs->num_glyphs != 1) return false;
    const PangoGlyphInfo& info = run->glyphs->glyphs[0];
    if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 || info.glyph == PANGO_GLYPH_EMPTY) {
      return false;
    }
    if (family != nullptr && run->item->analysis.font != nullptr) {
      PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
      *family = pango_font_description_get_family(used);
      pango_font_description_free(used);
    }
    const double advance = static_cast<double>(info.geometry.width) / PANGO_SCALE;
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_move_to(cr_, static_cast<int>((kDots - advance) / 2 + 0.5),
                  static_cast<int>(kBaseline + 0.5) - baseline);
    pango_cairo_show_layout(cr_, layout_);
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::memset(pattern, 0, kPatternBytes);
    bool any = false;
    for (int row = 0; row < kDots; ++row) {
      for (int column = 0; column < kDots; ++column) {
        if (data[row * stride + column] < 0x80) continue;
        pattern[column * 3 + row / 8] |= static_cast<uint8_t>(0x80 >> (row % 8));
        any = true;
      }
    }
    return any;
  }

 private:
  static int Utf8(char32_t cp, char* out) {
    if (cp < 0x10000) {
      out[0] = static_cast<char>(0xE0 | cp >> 12);
      out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
  }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoFontMap* font_map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
};

void Dump(PatternDrawer& drawer, char32_t cp) {
  uint8_t pattern[kPatternBytes];
  std::string family;
  if (!drawer.Draw(cp, pattern, &family)) {
    std::printf("U+%04X: no pattern\n", static_cast<unsigned>(cp));
    return;
  }
  std::printf("U+%04X (%s)\n", static_cast<unsigned>(cp), family.c_str());
  for (int row = 0; row < kDots; ++row) {
    for (int column = 0; column < kDots; ++column) {
      std::putchar(pattern[column * 3 + row / 8] & (0x80 >> (row % 8)) ? '#' : '.');
    }
    std::putchar('\n');
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cjk_patterns_gen OUTPUT [--dump CHARACTER...]\n");
    return 2;
  }
  std::string families;
  for (const char* family : xj::kCjkFontFamilies) families += std::string(family) + ",";
  families.pop_back();
  PatternDrawer drawer(families);
  if (argc > 2 && std::strcmp(argv[2], "--dump") == 0) {
    for (int i = 3; i < argc; ++i)
      Dump(drawer, static_cast<char32_t>(std::strtoul(argv[i], nullptr, 16)));
    return 0;
  }
  Gb2312Test gb2312;
  if (!gb2312.ok()) {
    std::fprintf(stderr, "cjk_patterns_gen: the system's iconv has no GB2312 conversion\n");
    return 1;
  }
  FcCharSet* covered = CoveredCharacters(families);
  std::vector<char32_t> characters;
  std::vector<uint8_t> patterns;
  uint8_t pattern[kPatternBytes];
  std::string family;
  drawer.Draw(0x4E2D, pattern, &family);  // 中: the font the patterns come from
  for (const auto& block : xj::kIdeographBlocks) {
    for (char32_t cp = block[0]; cp <= block[1]; ++cp) {
      if (covered == nullptr || !FcCharSetHasChar(covered, cp) || gb2312.Holds(cp)) continue;
      if (!drawer.Draw(cp, pattern)) continue;
      characters.push_back(cp);
      patterns.insert(patterns.end(), pattern, pattern + kPatternBytes);
    }
  }
  if (covered != nullptr) FcCharSetDestroy(covered);
  if (characters.empty()) {
    std::fprintf(stderr,
                 "cjk_patterns_gen: no font with Chinese characters found through fontconfig; "
                 "install the Debian package fonts-noto-cjk\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Generated by cjk_patterns_gen, drawn in the font '%s' of the build machine.\n",
               family.c_str());
  std::fprintf(out, "constexpr char kPatternFont[] = \"%s\";\n", family.c_str());
  std::fprintf(out, "constexpr std::array<char32_t, %zu> kPatternCharacters = {{",
               characters.size());
  for (size_t i = 0; i < characters.size(); ++i) {
    std::fprintf(out, "%s0x%X,", i % 12 == 0 ? "\n" : " ", static_cast<unsigned>(characters[i]));
  }
  std::fprintf(out, "\n}};\n");
  // The patterns as one string of their bytes, one character a line.
  std::fprintf(out, "constexpr char kPatternData[] =");
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (i % kPatternBytes == 0) std::fprintf(out, "\n    \"");
    std::fprintf(out, "\\x%02X", patterns[i]);
    if (i % kPatternBytes == kPatternBytes - 1) std::fprintf(out, "\"");
  }
  std::fprintf(out, ";\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
