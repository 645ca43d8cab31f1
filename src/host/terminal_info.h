// What the terminal's description in the terminfo database says of the terminal that TERM
// names: its colours, whether it can set them, the sequences that start and end a full-screen
// program, and the sequences of its keys.
#ifndef XJ_HOST_TERMINAL_INFO_H_
#define XJ_HOST_TERMINAL_INFO_H_

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal_colours.h"
#include "host/terminal_keys.h"

namespace xj {

/// The facts of one terminal description.
struct TerminalInfo {
  bool found = false;             ///< The description was found.
  bool can_address = false;       ///< It can move the cursor anywhere (cup).
  int colours = 0;                ///< colors, 0 for none.
  int described_rows = 0;         ///< lines: the rows it has, 0 when it does not say.
  int described_cols = 0;         ///< cols: the columns it has, 0 when it does not say.
  bool settable_palette = false;  ///< It can set its palette entries (ccc and initc).
  bool has_shape = false;         ///< It lists the DECSCUSR cursor shapes (Ss).
  bool has_colour = false;        ///< It lists the cursor colour (Cs).
  std::string start;          ///< Sent at the start: the alternate screen, keypad transmit mode.
  std::string end;            ///< Sent at the end, undoing `start`.
  std::string reset_palette;  ///< Sets the palette back (oc), empty when it has none.
  std::string initc;          ///< The palette entry setter, for `PaletteSequence`.
  std::vector<std::pair<std::string, TerminalKey>> keys;  ///< Its key sequences.
};

/// Reads the description of the terminal that TERM names, for standard output.
TerminalInfo ReadTerminalInfo();

/// The sequence that sets a palette entry to a colour, through the description's initc, which
/// takes each part from 0 to 1000: chosen so that the terminal gets the colour's exact 8-bit
/// parts (as the high bytes of 16-bit ones where its description scales them to 16 bits).
std::string PaletteSequence(const TerminalInfo& info, const PaletteEntry& entry);

/// What the terminal answered at start-up for the entries of `ColourPlan::redefine`, in their
/// order; nothing where it did not answer.
using PaletteReadings = std::array<std::optional<Rgb>, 16>;

/// The question for the colour of a palette entry (OSC 4 with '?').
std::string PaletteQuestion(int number);

/// What puts back, when the program ends, every palette entry that the plan set: the
/// description's reset (oc) where it has one; otherwise each entry written back with initc to
/// the colour read at start-up, or where none was read, to its default colour.
std::string PaletteRestoreSequence(const TerminalInfo& info, const ColourPlan& plan,
                                   const PaletteReadings& read);

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_INFO_H_
