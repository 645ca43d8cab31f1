// The header and footer panel.
#include "print/header_footer_panel.h"

#include "platform/keyboard.h"
#include "print/screen_text.h"

namespace xj {
namespace {

/// The keys that end an editing of the header or the footer row, besides F1.
constexpr ExitKeys kPanelExitKeys = {keys::kF2, keys::kF3, keys::kF4, keys::kF5};

void ShowText(Console& console, int row, const HeaderFooterText& stored) {
  HeaderFooterText text = stored;
  text[kHeaderFooterLength] = screen_text::kEndOfRecord;
  WriteTextAt(console, {row, kHeaderFooterColumn}, text.data(), kHeaderFooterAttribute);
}

/// Reads a row's 68 cells back into its text. A pair that starts in the last cell would put its
/// second byte over the end byte: the text keeps its end byte and no half character.
void TakeText(Console& console, int row, HeaderFooterText& text) {
  int stored = ReadCells(console, {row, kHeaderFooterColumn}, kHeaderFooterLength, text.data());
  if (stored > kHeaderFooterLength) text[kHeaderFooterLength - 1] = ' ';
  text[kHeaderFooterLength] = screen_text::kEndOfRecord;
}

}  // namespace

void ShowHeaderFooter(Console& console, const PrintParameters& parameters) {
  ShowText(console, kHeaderRow, parameters.headerText);
  ShowText(console, kFooterRow, parameters.footerText);
}

HeaderFooterTurn HeaderFooterPanel(Console& console, LineEditor& editor) {
  const EditRun header{kHeaderRow, kHeaderFooterColumn, kHeaderFooterLength,
                       kHeaderFooterAttribute};
  const EditRun footer{kFooterRow, kHeaderFooterColumn, kHeaderFooterLength,
                       kHeaderFooterAttribute};
  HeaderFooterTurn turn;
  turn.key = editor.EditLine(header, kPanelExitKeys);
  if (turn.key == keys::kF5) turn.key = editor.EditLine(footer, kPanelExitKeys);
  TakeText(console, kHeaderRow, turn.header);
  TakeText(console, kFooterRow, turn.footer);
  return turn;
}

}  // namespace xj
