// What the terminal's description in the terminfo database says of the terminal that TERM
// names: its colours, whether it can set them, the sequences that start and end a full-screen
// program, and the sequences of its keys.
#ifndef XJ_HOST_TERMINAL_INFO_H_
#define XJ_HOST_TERMINAL_INFO_H_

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

/// The sequence that sets a palette entry to a colour, through the description's initc.
std::string PaletteSequence(const TerminalInfo& info, const PaletteEntry& entry);

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_INFO_H_
