// The print menu: the prompt for a print-parameter file, the menu screen, the F5 cycle over its
// three input panels (the parameter grid, the header and footer rows, the fold-print width) and
// the writing back of the parameter file when a function key F1 to F4 ends the menu.
#ifndef XJ_PRINT_PRINT_MENU_H_
#define XJ_PRINT_PRINT_MENU_H_

#include <array>
#include <cstdint>

#include "console/console.h"
#include "platform/dos.h"
#include "print/line_editor.h"
#include "print/parameter_file.h"
#include "print/parameter_grid.h"
#include "print/print_parameters.h"
#include "print/print_request.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"

namespace xj {

/// Number of input panels in the F5 cycle.
constexpr int kPanelCount = 3;
/// The print menu over the print module's data: the one writer of the parameters.
class PrintMenu {
 public:
  /// Asks on `console`, opens the parameter file through `dos`, draws from `lists` and keeps
  /// what the user sets in `parameters`; all of them must outlive the menu.
  PrintMenu(Console& console, Dos& dos, ScreenLists& lists, PrintParameters& parameters);

  /// Runs the menu from the parameter-file prompt to its end; returns the print way of the key
  /// that ended it, F1 (nothing to print) to F4, with the fold width chosen. A name that `inUse`
  /// says is in use is refused at the prompt with the bell and asked again.
  PrintChoice RunMenu(const FileInUse& inUse = {});
  /// The fold-print width choice, third panel of the cycle: A to D in either case choose a width;
  /// returns the function key that ended it.
  uint16_t FoldWidthPanel();

  /// Characters per line in each half of a fold-print sheet, as last chosen.
  uint16_t foldWidth() const { return foldWidth_; }

  /// Current panel of the F5 cycle: 0 the grid, 1 the header and footer, 2 the fold width.
  uint8_t panelIndex = 0;
  /// The line editor of the prompt and of the header and footer rows.
  LineEditor editor;
  /// The print-parameter file.
  ParameterFile file;
  /// The parameter grid.
  ParameterGrid grid;

 private:
  /// Asks for a parameter file until one is loaded, none is named or none can be opened.
  void AskForParameterFile(const FileInUse& inUse);
  /// Clears the screen and draws the menu with the current values.
  void DrawMenu();
  /// The grid's turn; keeps the values and derived bytes it gives.
  uint16_t GridPanel();
  /// The header and footer panel's turn; keeps the texts it reads back.
  uint16_t HeaderFooter();
  /// Takes the parameters of a loaded file.
  void TakeStored(const StoredParameters& stored);
  void Draw(const uint8_t* list) { DrawScreenText(console_, lists_.attributes(), list); }

  using Panel = uint16_t (PrintMenu::*)();
  static const std::array<Panel, kPanelCount> kPanelCycle;

  Console& console_;
  ScreenLists& lists_;
  PrintParameters& parameters_;
  /// The fold width of the letter last chosen; it stays from one run to the next.
  uint16_t foldWidth_ = kDefaultFoldWidth;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_MENU_H_
