// The header and footer rows of the menu screen: showing the stored texts when the menu is built,
// and the panel that lets the user edit both rows and takes the cells back into the texts.
#ifndef XJ_PRINT_HEADER_FOOTER_PANEL_H_
#define XJ_PRINT_HEADER_FOOTER_PANEL_H_

#include <cstdint>

#include "console/console.h"
#include "print/line_editor.h"
#include "print/print_parameters.h"

namespace xj {

/// The header row of the menu screen.
constexpr int kHeaderRow = 9;
/// The footer row of the menu screen.
constexpr int kFooterRow = 10;
/// The first cell of the header and footer texts.
constexpr int kHeaderFooterColumn = 10;
/// The attribute of the header and footer texts.
constexpr uint8_t kHeaderFooterAttribute = 0x07;

/// What a turn of the panel gives the menu to keep in the parameters.
struct HeaderFooterTurn {
  /// The key that ended the turn: F1 to F5, or 0.
  uint16_t key = 0;
  /// The header row's 68 cells read back, with the end byte 0xFF.
  HeaderFooterText header{};
  /// The footer row's 68 cells read back, with the end byte 0xFF.
  HeaderFooterText footer{};
};

/// Shows the stored header and footer texts, each up to its 68th byte or an earlier 0xFF.
void ShowHeaderFooter(Console& console, const PrintParameters& parameters);

/// The panel's turn in the menu: edits the header row and, after F5, the footer row; takes both
/// rows back whatever key ended it.
HeaderFooterTurn HeaderFooterPanel(Console& console, LineEditor& editor);

}  // namespace xj

#endif  // XJ_PRINT_HEADER_FOOTER_PANEL_H_
