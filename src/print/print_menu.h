// The print menu: the prompt for a print-parameter file, the menu screen, the F5 cycle over its
// three input panels (the parameter grid, the header and footer rows, the fold-print width) and
// the writing back of the parameter file when a function key F1 to F4 ends the menu.
#ifndef XJ_PRINT_PRINT_MENU_H_
#define XJ_PRINT_PRINT_MENU_H_

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/console.h"
#include "platform/dos.h"
#include "print/line_editor.h"
#include "print/parameter_file.h"
#include "print/parameter_grid.h"
#include "print/print_parameters.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"

namespace xj {

/// Number of input panels in the F5 cycle.
constexpr int kPanelCount = 3;
/// The fold-print width at program start (letter A).
constexpr uint16_t kDefaultFoldWidth = 30;

/// Says whether a name typed at the parameter-file prompt names a file that the caller is using,
/// which is never taken as the parameter file.
using FileInUse = std::function<bool(std::string_view name)>;

/// The print menu over the print module's data.
class PrintMenu {
 public:
  PrintMenu(Console& console, Dos& dos, ScreenLists& lists, PrintParameters& parameters,
            TextAttributes& attributes, uint16_t& foldWidth);

  /// Runs the menu from the parameter-file prompt to its end; returns the key that ended it, F1
  /// (nothing to print) to F4. A name that `inUse` says is in use is refused at the prompt with
  /// the bell and asked again.
  uint16_t RunMenu(const FileInUse& inUse = {});
  /// The fold-print width choice, third panel of the cycle: A to D in either case choose a width;
  /// returns the function key that ended it.
  uint16_t FoldWidthPanel();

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
  uint16_t GridPanel() { return grid.ParameterGridPanel(); }
  uint16_t HeaderFooter();
  void Draw(const uint8_t* list) { DrawScreenText(console_, attributes_, list); }

  using Panel = uint16_t (PrintMenu::*)();
  static const std::array<Panel, kPanelCount> kPanelCycle;

  Console& console_;
  ScreenLists& lists_;
  PrintParameters& parameters_;
  TextAttributes& attributes_;
  uint16_t& foldWidth_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_MENU_H_
