// The print menu's control flow and its fold-width panel.
#include "print/print_menu.h"

#include <array>

#include "platform/keyboard.h"
#include "print/header_footer_panel.h"

namespace xj {
namespace {

/// The prompt row and its editing run: the name is typed in the 40 cells after the prompt.
constexpr int kPromptRow = 21;
constexpr int kPromptColumn = 33;
constexpr int kNameWidth = 40;
constexpr uint8_t kNameAttribute = 0x07;
constexpr ExitKeys kPromptExitKeys = {keys::kEnter, keys::kEnter};

/// The cell of the fold-print letter.
constexpr ScreenPos kFoldLetterCell = {19, 51};
/// Clears bit 5, turning a lower-case letter into its upper case.
constexpr uint8_t kUpperCaseMask = static_cast<uint8_t>(~0x20);

/// The print way of a key that ends the menu.
PrintWay WayOfKey(uint16_t key) {
  switch (key) {
    case keys::kF2:
      return PrintWay::kGeneral;
    case keys::kF3:
      return PrintWay::kPage;
    case keys::kF4:
      return PrintWay::kFold;
    default:
      return PrintWay::kNone;
  }
}

bool IsMenuFunctionKey(uint16_t key) {
  return key == keys::kF1 || key == keys::kF2 || key == keys::kF3 || key == keys::kF4 ||
         key == keys::kF5;
}

}  // namespace

const std::array<PrintMenu::Panel, kPanelCount> PrintMenu::kPanelCycle = {
    &PrintMenu::GridPanel, &PrintMenu::HeaderFooter, &PrintMenu::FoldWidthPanel};

PrintMenu::PrintMenu(Console& console, Dos& dos, ScreenLists& lists, PrintParameters& parameters)
    : editor(console),
      file(console, dos, lists),
      grid(console, lists),
      console_(console),
      lists_(lists),
      parameters_(parameters) {}

PrintChoice PrintMenu::RunMenu(const FileInUse& inUse) {
  file.BeginPrompt();
  Draw(lists_.BlankBars21To23());
  AskForParameterFile(inUse);
  DrawMenu();
  if (file.loadedReadOnly()) Draw(lists_.ReadOnlyParameterFile());
  panelIndex = 0;
  uint16_t key = 0;
  for (;;) {
    key = (this->*kPanelCycle[panelIndex])();
    if (key == keys::kF5) {
      panelIndex = static_cast<uint8_t>((panelIndex + 1) % kPanelCount);
    } else if (IsMenuFunctionKey(key)) {
      break;
    } else {
      console_.Beep();
    }
  }
  if (file.parameterFileOpen) file.SaveParameterFile(parameters_);
  return {WayOfKey(key), foldWidth_};
}

void PrintMenu::AskForParameterFile(const FileInUse& inUse) {
  for (;;) {
    Draw(lists_.BlankBar21());
    lists_.attributes() = TextAttributes{kLabelAttribute, kValueAttribute};
    Draw(lists_.ParameterFilePrompt());
    // The run is blanked too, so that no part of a name typed before is taken into a new one.
    console_.ClearWindow({kPromptRow, kPromptColumn}, {kPromptRow, kPromptColumn + kNameWidth},
                         kNameAttribute);
    editor.EditLine({kPromptRow, kPromptColumn, kNameWidth, kNameAttribute}, kPromptExitKeys);
    std::array<uint8_t, kNameWidth + 2> cells{};
    ReadCells(console_, {kPromptRow, kPromptColumn}, kNameWidth, cells.data());
    std::optional<int> start = TrimName(cells.data(), kNameWidth);
    Draw(lists_.BlankBar22());
    if (!start) return;
    std::string_view name(reinterpret_cast<const char*>(&cells[*start]));
    // A file the caller uses (the letter, its data) would be overwritten by the parameters.
    if (inUse && inUse(name)) {
      console_.Beep();
      continue;
    }
    switch (file.LoadParameterFile(name)) {
      case LoadOutcome::kLoaded:
        TakeStored(file.stored());
        return;
      case LoadOutcome::kToMenu:
        return;
      case LoadOutcome::kAskAgain:
        break;
    }
  }
}

void PrintMenu::TakeStored(const StoredParameters& stored) {
  parameters_.values = stored.values;
  parameters_.headerText = stored.headerText;
  parameters_.footerText = stored.footerText;
}

void PrintMenu::DrawMenu() {
  console_.ClearScreen();
  TextAttributes& attributes = lists_.attributes();
  attributes = TextAttributes{kLabelAttribute, kValueAttribute};
  Draw(lists_.ParameterTitle());
  Draw(lists_.ParameterTable());
  Draw(lists_.HeaderFooterLabels());
  // Shown texts end in 0xFF, in memory and in the parameter file the menu writes.
  parameters_.headerText[kHeaderFooterLength] = screen_text::kEndOfRecord;
  parameters_.footerText[kHeaderFooterLength] = screen_text::kEndOfRecord;
  ShowHeaderFooter(console_, parameters_);
  Draw(lists_.BlankBar23());
  attributes.label = kFunctionKeyAttribute;
  Draw(lists_.FunctionKeys());
  attributes.label = kLabelAttribute;
}

uint16_t PrintMenu::GridPanel() {
  GridTurn turn = grid.ParameterGridPanel();
  if (turn.derived.bodyEnd) parameters_.bodyEnd = *turn.derived.bodyEnd;
  if (turn.derived.textWidth) parameters_.textWidth = *turn.derived.textWidth;
  if (turn.values) parameters_.values = *turn.values;
  return turn.key;
}

uint16_t PrintMenu::HeaderFooter() {
  HeaderFooterTurn turn = HeaderFooterPanel(console_, editor);
  parameters_.headerText = turn.header;
  parameters_.footerText = turn.footer;
  return turn.key;
}

uint16_t PrintMenu::FoldWidthPanel() {
  for (;;) {
    console_.SetCursor(kFoldLetterCell);
    KeyInput key = console_.ReadRawKey(false);
    if (!key.doubleByte && IsMenuFunctionKey(key.code)) return key.code;
    uint8_t letter = static_cast<uint8_t>(key.code & 0xFF) & kUpperCaseMask;
    if (letter >= 'A' && letter <= 'D') {
      lists_.SetFoldLetter(letter);
      foldWidth_ = kFoldWidths[letter - 'A'];
      console_.SetCursor(kFoldLetterCell);
      console_.PutCharAtCursor(letter, 0);
    } else {
      console_.Beep();
    }
  }
}

}  // namespace xj
