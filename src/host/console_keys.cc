// The console key decoder.
#include "host/console_keys.h"

#include "platform/keyboard.h"
#include "platform/utf16.h"

namespace xj {

namespace {

constexpr uint32_t kAlt = console_state::kLeftAlt | console_state::kRightAlt;
constexpr uint32_t kCtrl = console_state::kLeftCtrl | console_state::kRightCtrl;
/// AltGr, which the console reports as right Alt with left Ctrl: it types characters.
constexpr uint32_t kAltGr = console_state::kRightAlt | console_state::kLeftCtrl;
constexpr char16_t kDelete = 0x7F;
/// Scan codes of the BIOS stop below this; the console's extended ones are not the BIOS's.
constexpr uint16_t kLastScanCode = 0x7F;

/// The plain key word of a cursor or editing key, 0 for other virtual keys.
uint16_t CursorKeyOf(uint16_t vk) {
  switch (vk) {
    case virtual_key::kHome:
      return keys::kHome;
    case virtual_key::kEnd:
      return keys::kEnd;
    case virtual_key::kPrior:
      return keys::kPgUp;
    case virtual_key::kNext:
      return keys::kPgDn;
    case virtual_key::kLeft:
      return keys::kLeft;
    case virtual_key::kRight:
      return keys::kRight;
    case virtual_key::kUp:
      return keys::kUp;
    case virtual_key::kDown:
      return keys::kDown;
    case virtual_key::kInsert:
      return keys::kInsert;
    case virtual_key::kDelete:
      return keys::kDelete;
    default:
      return 0;
  }
}

bool IsLetterKey(uint16_t vk) { return vk >= 'A' && vk <= 'Z'; }

}  // namespace

uint8_t ShiftFlagsOfConsoleState(uint32_t state) {
  uint8_t flags = 0;
  if (state & console_state::kShift) flags |= shift::kLeftShift;
  if (state & kCtrl) flags |= shift::kCtrl;
  if (state & kAlt) flags |= shift::kAlt;
  if (state & console_state::kNumLock) flags |= shift::kNumLock;
  if (state & console_state::kCapsLock) flags |= shift::kCapsLock;
  return flags;
}

void ConsoleKeyDecoder::PushCtrlC() { keys_.push_back({keys::kCtrlC, shift::kCtrl}); }

bool ConsoleKeyDecoder::Feed(const ConsoleKeyEvent& event) {
  const uint8_t flags = ShiftFlagsOfConsoleState(event.state);
  const uint16_t vk = event.virtual_key;
  const bool alt_gr = (event.state & kAltGr) == kAltGr;
  // An input method, a paste or Alt with the keypad's digits types a character that no key
  // stands for: it comes with a key that names none, or when Alt is let go.
  const bool alt_typed = !event.down && vk == virtual_key::kMenu && event.ch != 0;
  if (!event.down && !alt_typed) return true;
  const bool typed_only = alt_typed || vk == virtual_key::kPacket || vk == 0;
  bool ok = true;
  for (int n = 0; n < (event.repeat == 0 ? 1 : event.repeat); ++n) {
    if (typed_only) {
      const char32_t ch = JoinUtf16(event.ch, &high_surrogate_);
      if (ch != 0) ok = Character(ch, 0, 0) && ok;
      continue;
    }
    if (vk >= virtual_key::kF1 && vk <= virtual_key::kF12) {
      keys_.push_back({FunctionKeyWord(vk - virtual_key::kF1 + 1, flags), flags});
      continue;
    }
    // The keypad's keys with Num Lock on type their digits; the grey block's never do.
    const uint16_t cursor = CursorKeyOf(vk);
    if (cursor != 0 && ((event.state & console_state::kEnhanced) || event.ch == 0)) {
      keys_.push_back({CursorKeyWord(cursor, flags), flags});
      continue;
    }
    switch (vk) {
      case virtual_key::kEscape:
        // Some consoles give Esc no character.
        keys_.push_back({keys::kEsc, flags});
        continue;
      case virtual_key::kReturn:
        keys_.push_back({keys::kEnter, flags});
        continue;
      case virtual_key::kBack:
        keys_.push_back({keys::kBackspace, flags});
        continue;
      case virtual_key::kTab:
        keys_.push_back({(flags & (shift::kLeftShift)) ? keys::kShiftTab : keys::kTab, flags});
        continue;
      case virtual_key::kCancel:
        PushCtrlC();
        continue;
      case virtual_key::kShift:
      case virtual_key::kControl:
      case virtual_key::kMenu:
        continue;  // a shift key alone types nothing
      default:
        break;
    }
    if (!alt_gr && IsLetterKey(vk) && (event.state & kAlt)) {
      keys_.push_back({AltKeyWord(static_cast<char>(vk)), flags});
      continue;
    }
    if (!alt_gr && IsLetterKey(vk) && (event.state & kCtrl)) {
      keys_.push_back({CtrlKeyWord(static_cast<char>(vk)), flags});
      continue;
    }
    if (event.ch == 0) continue;  // a key without a character that the PC does not have
    const char32_t ch = JoinUtf16(event.ch, &high_surrogate_);
    if (ch == 0) continue;
    const uint8_t scan = event.scan <= kLastScanCode ? static_cast<uint8_t>(event.scan) : 0;
    ok = Character(ch, flags, scan) && ok;
  }
  return ok;
}

bool ConsoleKeyDecoder::Character(char32_t ch, uint8_t flags, uint8_t scan) {
  if (ch < 0x20 || ch == kDelete) {
    // Ctrl with @ \ ] ^ _, or a control character typed as such.
    keys_.push_back({KeyWordOf(static_cast<char>(ch == kDelete ? '\b' : ch)), flags});
    return true;
  }
  if (ch < kDelete) {
    const uint8_t own = ScanCodeOf(static_cast<char>(ch));
    keys_.push_back({static_cast<uint16_t>((scan != 0 ? scan : own) << 8 | ch), flags});
    return true;
  }
  const uint16_t code = gb_.EncodeText(ch);
  if (code == 0) return false;
  // The input method's two keys: lead byte, then trail byte.
  keys_.push_back({static_cast<uint16_t>(code >> 8), 0});
  keys_.push_back({static_cast<uint16_t>(code & 0xFF), 0});
  return true;
}

}  // namespace xj
