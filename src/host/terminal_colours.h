// How the PC's text colours are shown on a terminal: a plan made from what the terminal can do
// (how many colours it has, whether it can change them), for every attribute byte, and the
// cursor colour that contrasts with a cell.
#ifndef XJ_HOST_TERMINAL_COLOURS_H_
#define XJ_HOST_TERMINAL_COLOURS_H_

#include <array>
#include <cstdint>
#include <string>

namespace xj {

/// A colour as red, green and blue.
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

/// The PC's 16 text colours, in the order of the attribute byte's colour numbers.
constexpr std::array<Rgb, 16> kDosPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

/// How one attribute is shown: terminal colour numbers (-1 for none), bold and reverse video.
struct TerminalColour {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const TerminalColour&) const = default;
};

/// A palette entry of the terminal to set to an exact colour.
struct PaletteEntry {
  int number = 0;
  Rgb rgb;
};

/// How the PC's colours are shown on one terminal.
struct ColourPlan {
  std::array<int, 16> fg{};     ///< The terminal colour of each PC colour as foreground.
  std::array<bool, 16> bold{};  ///< Bright foregrounds drawn with bold (eight colours).
  std::array<int, 8> bg{};      ///< The terminal colour of each PC colour as background.
  bool monochrome = false;      ///< No colours: a background shows as reverse video.
  std::array<PaletteEntry, 16> redefine{};  ///< Entries to set to the PC's exact colours.
  int redefine_count = 0;

  /// How an attribute byte is shown (its blink bit is not shown).
  TerminalColour For(uint8_t attr) const;
};

/// The plan for a terminal with `colours` colours that can (`can_change`) set its palette
/// entries. With 256 colours or more the PC colours are the nearest entries of the 6 x 6 x 6 cube
/// and the grey ramp, with 88 those of rxvt's 4 x 4 x 4 cube; with 16 they are the ANSI colours
/// and with 8 the ANSI colours with bold for the bright foregrounds. Where the palette can be
/// set, the entries used are set to the PC's exact colours. With fewer than 8 colours there are
/// none.
ColourPlan PlanColours(int colours, bool can_change);

/// The RGB value of a terminal colour number of the xterm 256-colour or the rxvt 88-colour
/// palette beyond the 16 system colours.
Rgb PaletteColour(int number, int colours);

/// The colour a palette entry has before any program sets it: for the 16 system colours xterm's
/// documented defaults, beyond them `PaletteColour` (xterm's 256-colour cube and grey ramp, which
/// rxvt-unicode-256color shares, or rxvt's 88 colours).
Rgb DefaultPaletteColour(int number, int colours);

/// Appends the SGR sequence (ESC [ ... m) that selects a colour, starting from the defaults.
void AppendSgr(const TerminalColour& colour, std::string* out);

/// The colour of a cursor that stands out from a cell of attribute `attr`: the cell's
/// foreground, as the PC's cursor is, unless it is too close to the background; then white or
/// black, whichever stands out more.
Rgb CursorColourFor(uint8_t attr);

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_COLOURS_H_
