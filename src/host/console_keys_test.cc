// The console's key events as BIOS key words: the keys by their virtual keys and shift state,
// characters with their scan codes, an input method's UTF-16 as GB2312 pairs, and the events
// that type nothing.
#include "host/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"

namespace xj {
namespace {

using console_state::kEnhanced;
using console_state::kLeftAlt;
using console_state::kLeftCtrl;
using console_state::kNumLock;
using console_state::kRightAlt;
using console_state::kShift;

// The braces fill ConsoleKeyEvent in field order (down, repeat, virtual_key, scan, ch, state), so
// reordering that struct would silently change what these tests feed.
ConsoleKeyEvent Down(uint16_t vk, uint16_t scan, char16_t ch, uint32_t state = 0) {
  return {true, 1, vk, scan, ch, state};
}

// Empties the decoder's queue as it reads, so a later check on the same decoder sees only keys
// queued since. A pending high surrogate is not cleared by this.
std::vector<uint16_t> Words(ConsoleKeyDecoder& decoder) {
  std::vector<uint16_t> words;
  for (const ConsoleKey& key : decoder.keys()) words.push_back(key.word);
  decoder.keys().clear();
  return words;
}

TEST(ConsoleKeyDecoder, TurnsKeyEventsIntoTheBiosKeyWords) {
  Gb2312 gb;
  struct Case {
    const char* name;
    ConsoleKeyEvent event;
    std::vector<uint16_t> words;
  };
  // A word is the scan code in the high byte and the character in the low one. Keypad 7 with Num
  // Lock has a character and no kEnhanced flag, so it skips the cursor keys and gives 0x47 << 8 |
  // 0x37 = 0x4737. With virtual key 0 the event's scan code is not used: '5' gets 0x06 from
  // ScanCodeOf, hence 0x0635.
  const Case kCases[] = {
      {"F1", Down(0x70, 0x3B, 0), {keys::kF1}},
      {"Shift-F1", Down(0x70, 0x3B, 0, kShift), {0x5400}},
      {"F12", Down(0x7B, 0x58, 0), {keys::kF12}},
      {"Home of the grey block", Down(0x24, 0x47, 0, kEnhanced), {keys::kHome}},
      {"Home of the keypad", Down(0x24, 0x47, 0), {keys::kHome}},
      {"keypad 7 with Num Lock", Down(0x24, 0x47, u'7', kNumLock), {0x4737}},
      {"Ctrl-Left", Down(0x25, 0x4B, 0, kEnhanced | kLeftCtrl), {0x7300}},
      {"Delete", Down(0x2E, 0x53, 0, kEnhanced), {keys::kDelete}},
      {"Esc without its character", Down(0x1B, 0x01, 0), {keys::kEsc}},
      {"Esc", Down(0x1B, 0x01, 0x1B), {keys::kEsc}},
      {"Enter", Down(0x0D, 0x1C, u'\r'), {keys::kEnter}},
      {"Backspace", Down(0x08, 0x0E, 0x08), {keys::kBackspace}},
      {"Tab", Down(0x09, 0x0F, u'\t'), {keys::kTab}},
      {"Shift-Tab", Down(0x09, 0x0F, u'\t', kShift), {keys::kShiftTab}},
      {"Ctrl-C", Down('C', 0x2E, 0x03, kLeftCtrl), {keys::kCtrlC}},
      {"Ctrl-Break", Down(0x03, 0x46, 0, kLeftCtrl), {keys::kCtrlC}},
      {"Alt-X", Down('X', 0x2D, u'x', kLeftAlt), {0x2D00}},
      {"a with its scan code", Down('A', 0x1E, u'a'), {0x1E61}},
      {"A French keyboard's a, at Q's place", Down('A', 0x10, u'a'), {0x1061}},
      {"a character without a scan code", Down(0, 0, u'5'), {0x0635}},
      {"AltGr types its character", Down('Q', 0x10, u'@', kRightAlt | kLeftCtrl), {0x1040}},
      {"an input method's character", Down(0xE7, 0, u'信'), {0xD0, 0xC5}},
      {"a full-width comma of row 3", Down(0xE7, 0, u'，'), {0x82, 0x4B}},
      {"Shift alone", Down(0x10, 0x2A, 0, kShift), {}},
      {"a key without a PC key", Down(0x5B, 0x5B, 0, kEnhanced), {}},
  };
  for (const Case& c : kCases) {
    // A new decoder for each case keeps queued keys or half a surrogate pair from reaching the
    // next one.
    ConsoleKeyDecoder decoder(gb);
    EXPECT_TRUE(decoder.Feed(c.event)) << c.name;
    EXPECT_EQ(Words(decoder), c.words) << c.name;
  }
}

TEST(ConsoleKeyDecoder, TakesKeysWhenPressedAndCharactersOnlyOnce) {
  Gb2312 gb;
  ConsoleKeyDecoder decoder(gb);
  ConsoleKeyEvent up = Down('A', 0x1E, u'a');
  up.down = false;
  decoder.Feed(up);
  // Virtual key 0 types its character only on a press; of the releases, only that of kMenu with a
  // character gets past Feed's first check.
  ConsoleKeyEvent typed_up = Down(0, 0, u'信');
  typed_up.down = false;
  decoder.Feed(typed_up);
  EXPECT_EQ(Words(decoder), std::vector<uint16_t>{}) << "a key let go types nothing";
  // Alt with the keypad's digits: the character comes when Alt is let go.
  ConsoleKeyEvent alt_up = Down(0x12, 0x38, u'信');
  alt_up.down = false;
  decoder.Feed(alt_up);
  EXPECT_EQ(Words(decoder), (std::vector<uint16_t>{0xD0, 0xC5}));
  // A key held down repeats.
  ConsoleKeyEvent held = Down('B', 0x30, u'b');
  // Feed runs its loop once per repeat, each time queuing 0x30 << 8 | 0x62 = 0x3062.
  held.repeat = 3;
  decoder.Feed(held);
  EXPECT_EQ(Words(decoder), (std::vector<uint16_t>{0x3062, 0x3062, 0x3062}));
}

TEST(ConsoleKeyDecoder, JoinsSurrogatesAndRefusesWhatGb2312Lacks) {
  Gb2312 gb;
  ConsoleKeyDecoder decoder(gb);
  EXPECT_FALSE(decoder.Feed(Down(0xE7, 0, u'€'))) << "GB2312 has no euro sign: the bell rings";
  // The first half of a pair queues nothing and is no failure: it waits in high_surrogate_ for the
  // next event. 0xD83D and 0xDE00 then join to U+1F600, which has no GB2312 code.
  EXPECT_TRUE(decoder.Feed(Down(0xE7, 0, 0xD83D)));
  EXPECT_FALSE(decoder.Feed(Down(0xE7, 0, 0xDE00))) << "an emoji is outside GB2312";
  EXPECT_EQ(Words(decoder), std::vector<uint16_t>{});
  decoder.PushCtrlC();
  ASSERT_EQ(decoder.keys().size(), 1u);
  EXPECT_EQ(decoder.keys().front(), (ConsoleKey{keys::kCtrlC, shift::kCtrl}));
}

TEST(ShiftFlagsOfConsoleState, GivesTheBiosShiftByte) {
  EXPECT_EQ(ShiftFlagsOfConsoleState(0), 0);
  // Right Alt with left Ctrl is AltGr to Feed, but the flag byte still reports both Ctrl and Alt.
  EXPECT_EQ(ShiftFlagsOfConsoleState(kShift | kLeftCtrl | kRightAlt | kNumLock),
            shift::kLeftShift | shift::kCtrl | shift::kAlt | shift::kNumLock);
  EXPECT_EQ(ShiftFlagsOfConsoleState(console_state::kCapsLock), shift::kCapsLock);
}

}  // namespace
}  // namespace xj
