// The colour plan of a terminal.
#include "host/terminal_colours.h"

namespace xj {

namespace {

/// The ANSI colour number (black, red, green, yellow, blue, magenta, cyan, white) of each of the
/// PC's eight base colours (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

/// The first colour number after the 16 system colours.
constexpr int kFirstCubeColour = 16;

int Distance(Rgb a, Rgb b) {
  auto sq = [](int d) { return d * d; };
  return sq(a.r - b.r) + sq(a.g - b.g) + sq(a.b - b.b);
}

/// The entry of the palette beyond the system colours nearest to `rgb`.
int Nearest(Rgb rgb, int colours) {
  int best = kFirstCubeColour;
  int best_distance = Distance(rgb, PaletteColour(best, colours));
  for (int n = kFirstCubeColour + 1; n < colours; ++n) {
    int d = Distance(rgb, PaletteColour(n, colours));
    if (d < best_distance) {
      best = n;
      best_distance = d;
    }
  }
  return best;
}

/// Perceived brightness, 0 to 255.
int Luma(Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

void AppendNumber(int n, std::string* out) { *out += std::to_string(n); }

}  // namespace

Rgb PaletteColour(int number, int colours) {
  if (colours == 88) {
    static constexpr uint8_t kLevels[] = {0, 139, 205, 255};
    static constexpr uint8_t kGreys[] = {46, 92, 115, 139, 162, 185, 208, 231};
    if (number >= 80) {
      uint8_t g = kGreys[(number - 80) & 7];
      return {g, g, g};
    }
    int n = number - kFirstCubeColour;
    return {kLevels[(n / 16) & 3], kLevels[(n / 4) & 3], kLevels[n & 3]};
  }
  static constexpr uint8_t kLevels[] = {0, 95, 135, 175, 215, 255};
  if (number >= 232) {
    uint8_t g = static_cast<uint8_t>(8 + 10 * (number - 232));
    return {g, g, g};
  }
  int n = number - kFirstCubeColour;
  return {kLevels[(n / 36) % 6], kLevels[(n / 6) % 6], kLevels[n % 6]};
}

Rgb DefaultPaletteColour(int number, int colours) {
  static constexpr std::array<Rgb, 16> kXtermSystemColours = {{
      {0, 0, 0},
      {205, 0, 0},
      {0, 205, 0},
      {205, 205, 0},
      {0, 0, 238},
      {205, 0, 205},
      {0, 205, 205},
      {229, 229, 229},
      {127, 127, 127},
      {255, 0, 0},
      {0, 255, 0},
      {255, 255, 0},
      {92, 92, 255},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  if (number >= 0 && number < kFirstCubeColour) return kXtermSystemColours[number];
  return PaletteColour(number, colours);
}

ColourPlan PlanColours(int colours, bool can_change) {
  ColourPlan plan;
  if (colours < 8) {
    plan.monochrome = true;
    plan.fg.fill(-1);
    plan.bg.fill(-1);
    for (int c = 8; c < 16; ++c) plan.bold[c] = true;
    return plan;
  }
  const int usable = colours >= 256 ? 256 : colours;
  if (usable == 256 || usable == 88) {
    for (int c = 0; c < 16; ++c) plan.fg[c] = Nearest(kDosPalette[c], usable);
  } else {
    for (int c = 0; c < 16; ++c) {
      plan.fg[c] = kAnsiOfPc[c & 7] + (c >= 8 && usable >= 16 ? 8 : 0);
      plan.bold[c] = c >= 8 && usable < 16;
    }
  }
  for (int c = 0; c < 8; ++c) plan.bg[c] = plan.fg[c];
  if (can_change) {
    // Every colour number used is set to its PC colour; with bold the terminal picks the bright
    // ones itself.
    const int count = usable < 16 ? 8 : 16;
    for (int c = 0; c < count; ++c) plan.redefine[c] = {plan.fg[c], kDosPalette[c]};
    plan.redefine_count = count;
  }
  return plan;
}

TerminalColour ColourPlan::For(uint8_t attr) const {
  const int fore = attr & 0x0F;
  const int back = (attr >> 4) & 0x07;
  TerminalColour colour;
  colour.bold = bold[fore];
  if (monochrome) {
    colour.reverse = back != 0;
    return colour;
  }
  colour.fg = fg[fore];
  colour.bg = bg[back];
  return colour;
}

void AppendSgr(const TerminalColour& colour, std::string* out) {
  *out += "\x1b[0";
  if (colour.bold) *out += ";1";
  if (colour.reverse) *out += ";7";
  auto add = [&](int n, int base, int bright_base, const char* extended) {
    if (n < 0) return;
    out->push_back(';');
    if (n < 8) {
      AppendNumber(base + n, out);
    } else if (n < 16) {
      AppendNumber(bright_base + n - 8, out);
    } else {
      *out += extended;
      AppendNumber(n, out);
    }
  };
  add(colour.fg, 30, 90, "38;5;");
  add(colour.bg, 40, 100, "48;5;");
  out->push_back('m');
}

Rgb CursorColourFor(uint8_t attr) {
  const Rgb fore = kDosPalette[attr & 0x0F];
  const Rgb back = kDosPalette[(attr >> 4) & 0x07];
  // Below this difference of brightness a cursor is hard to find on its cell.
  constexpr int kEnough = 80;
  const int luma = Luma(back);
  if (Luma(fore) - luma >= kEnough || luma - Luma(fore) >= kEnough) return fore;
  return luma < 128 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

}  // namespace xj
