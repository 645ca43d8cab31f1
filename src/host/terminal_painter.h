// Turns the stand-in PC's cell screen into the bytes a terminal is sent to show it: cursor moves,
// colours and UTF-8 text, only for what changed since the last paint. Every cell takes exactly
// one column, whatever width the terminal gives the characters called "ambiguous" (box drawing,
// Greek, many symbols): a GB2312 pair that is not a wide character is drawn over two blanks with
// the cursor placed before and after it, and on a terminal that draws ambiguous characters two
// columns wide the frames are drawn in ASCII. A cell that holds half a character shows a blank.
#ifndef XJ_HOST_TERMINAL_PAINTER_H_
#define XJ_HOST_TERMINAL_PAINTER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal_colours.h"
#include "platform/gb2312.h"
#include "platform/video.h"

namespace xj {

/// The escape sequences that set the cursor's shape and colour; empty where a terminal has none.
struct CursorControls {
  std::string block;        ///< A block cursor.
  std::string line;         ///< An underline cursor.
  std::string reset_shape;  ///< The terminal's own cursor shape again.
  bool colour = false;      ///< The cursor's colour can be set (OSC 12, reset by OSC 112).
};

/// The cursor controls of a terminal: the ones its description lists (`has_shape`: Ss,
/// `has_colour`: Cs), or those that terminals of its TERM name are known to take: xterm and
/// those that pass for it (VTE, Konsole, rxvt), mlterm, screen and tmux take DECSCUSR and OSC 12;
/// the Linux console sets its cursor's size its own way and has no cursor colour; PuTTY takes
/// neither; kitty takes the shape, and its cursor keeps its own colour, since kitty draws the
/// character under a block in the colour the cursor would get.
CursorControls CursorControlsFor(std::string_view term, bool has_shape, bool has_colour);

/// What the painter knows of the terminal.
struct TerminalLook {
  ColourPlan colours;
  bool wide_ambiguous = false;  ///< The terminal draws ambiguous characters two columns wide.
  CursorControls cursor;
};

/// The characters a frame byte (0x01 to 0x06) is drawn with where box drawing takes two
/// columns: '+' for the corners, '|' and '-'; 0 for other bytes.
char32_t NarrowFrameGlyph(uint8_t byte);

/// The line a window too small for the screen shows instead.
std::string SmallWindowLine(int rows, int cols);

/// Paints the screen on a terminal, keeping what it has sent so that it sends only changes.
class ScreenPainter {
 public:
  ScreenPainter(const Gb2312& gb, TerminalLook look) : gb_(gb), look_(std::move(look)) {}

  /// Appends to `out` what makes a terminal of `rows` x `cols` show the video's rows 0 to 23,
  /// where it has a row 24 `status` there with the insert mode that the cursor's shape tells,
  /// and the cursor in its shape and a colour that stands out from its cell. A window smaller
  /// than 80 x 24 shows only `SmallWindowLine`; once it is large enough the whole screen is
  /// drawn again.
  void Paint(const CellVideo& video, std::string_view status, int rows, int cols, std::string* out);
  /// Forgets what the terminal shows: the next paint clears it and draws everything.
  void Invalidate() { valid_ = false; }
  /// What the painter knows of the terminal.
  const TerminalLook& look() const { return look_; }

 private:
  /// One thing drawn: a character in one or two cells.
  struct Unit {
    char32_t glyph = ' ';
    int width = 1;
    bool placed = false;  ///< Drawn over blanks with the cursor placed after it.
    uint8_t attr = 0;
    uint8_t second_attr = 0;
    uint64_t keys[2] = {0, 0};
  };

  Unit UnitAt(const CellVideo& video, int row, int col) const;
  void Draw(const Unit& unit, int row, int col, std::string* out);
  void MoveTo(int row, int col, std::string* out);
  void UseAttr(uint8_t attr, std::string* out);
  void PaintCursor(const CellVideo& video, std::string* out);

  const Gb2312& gb_;
  TerminalLook look_;
  /// What each cell shows on the terminal: glyph, attribute and its place in its character.
  std::array<uint64_t, kScreenRows * kScreenCols> drawn_{};
  std::string drawn_status_;
  bool drawn_inserting_ = false;
  bool valid_ = false;
  bool small_ = false;
  int small_rows_ = 0;
  int small_cols_ = 0;
  int row_ = -1;  ///< Where the terminal's cursor is; -1 when not known.
  int col_ = -1;
  int attr_ = -1;  ///< The attribute in force on the terminal; -1 when not known.
  bool shape_known_ = false;
  CursorShape shape_;
  bool colour_known_ = false;
  Rgb cursor_colour_;
};

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_PAINTER_H_
