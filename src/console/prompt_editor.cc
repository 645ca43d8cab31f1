// The prompt-line editor and the number reader on top of it.
#include "console/prompt_editor.h"

namespace xj {

namespace {

// The capacity of the number buffer.
constexpr uint8_t kNumberCapacity = 70;

// The prompt editor's rules: F1 ends the answer, a rub-out with nothing typed beeps.
constexpr LineRules kPromptRules{
    .f1Ends = true, .emptyRubOutBeeps = true, .fillingKeyBeeps = false};

}  // namespace

EditEnd EditPromptLine(Console& console, PromptBuffer& buffer) {
  return ReadLineWith(console, buffer, kPromptRules);
}

NumberInput ReadNumber(Console& console, PromptBuffer& numberBuffer) {
  ScreenPos start = console.GetCursor();
  for (;;) {
    numberBuffer.set_capacity(kNumberCapacity);
    if (EditPromptLine(console, numberBuffer) == EditEnd::kF1) {
      console.SetCursor(start);
      return NumberInput{true, 0};
    }
    if (numberBuffer.count() == 0) {
      console.SetCursor(start);
      return NumberInput{false, 1};
    }
    std::string_view text = numberBuffer.text();
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    uint32_t value = 0;
    bool bad = false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') {
        bad = true;
        break;
      }
      value = value * 10 + static_cast<uint32_t>(c - '0');
      if (value > 0xFFFF) {
        bad = true;
        break;
      }
    }
    if (!bad) {
      console.SetCursor(start);
      return NumberInput{false, static_cast<uint16_t>(value)};
    }
    console.TeletypeChar(0x07);
    console.SetCursor(start);
  }
}

}  // namespace xj
