#include "host/terminal_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace xj {
namespace {

constexpr uint8_t kShift = shift::kLeftShift;
constexpr uint8_t kCtrl = shift::kCtrl;
constexpr uint8_t kAlt = shift::kAlt;

std::vector<TerminalKey> Taken(TerminalKeyDecoder& d) {
  std::vector<TerminalKey> keys(d.keys().begin(), d.keys().end());
  d.keys().clear();
  return keys;
}

struct Case {
  std::string_view bytes;
  std::vector<TerminalKey> keys;
};

// What xterm, rxvt, the Linux console, PuTTY, screen and tmux send, and what it means on a PC.
const Case kSequences[] = {
    // F1 to F4 as SS3 (xterm, screen, tmux), as ESC [ n ~ (rxvt, PuTTY) and as the Linux
    // console's ESC [ [ A to E.
    {"\x1bOP", {{0x3B00, 0}}},
    {"\x1bOQ", {{0x3C00, 0}}},
    {"\x1bOR", {{0x3D00, 0}}},
    {"\x1bOS", {{0x3E00, 0}}},
    {"\x1b[11~", {{0x3B00, 0}}},
    {"\x1b[12~", {{0x3C00, 0}}},
    {"\x1b[13~", {{0x3D00, 0}}},
    {"\x1b[14~", {{0x3E00, 0}}},
    {"\x1b[15~", {{0x3F00, 0}}},
    {"\x1b[[A", {{0x3B00, 0}}},
    {"\x1b[[B", {{0x3C00, 0}}},
    {"\x1b[[C", {{0x3D00, 0}}},
    {"\x1b[[D", {{0x3E00, 0}}},
    {"\x1b[[E", {{0x3F00, 0}}},
    // F6 to F12.
    {"\x1b[17~", {{0x4000, 0}}},
    {"\x1b[18~", {{0x4100, 0}}},
    {"\x1b[19~", {{0x4200, 0}}},
    {"\x1b[20~", {{0x4300, 0}}},
    {"\x1b[21~", {{0x4400, 0}}},
    {"\x1b[23~", {{0x8500, 0}}},
    {"\x1b[24~", {{0x8600, 0}}},
    // xterm's modifiers: 2 Shift, 3 Alt, 5 Ctrl; the PC has a key word for each.
    {"\x1b[1;2P", {{0x5400, kShift}}},
    {"\x1b[1;5P", {{0x5E00, kCtrl}}},
    {"\x1b[1;3P", {{0x6800, kAlt}}},
    {"\x1b[1;2S", {{0x5700, kShift}}},
    {"\x1b[15;2~", {{0x5800, kShift}}},
    {"\x1b[21;5~", {{0x6700, kCtrl}}},
    {"\x1b[23;3~", {{0x8B00, kAlt}}},
    {"\x1b[24;5~", {{0x8A00, kCtrl}}},
    {"\x1bO2P", {{0x5400, kShift}}},  // older xterms
    // rxvt's Shift ($) and Ctrl (^), and Shift with F3 to F10 as F13 to F20.
    {"\x1b[11^", {{0x5E00, kCtrl}}},
    {"\x1b[24$", {{0x8800, kShift}}},
    {"\x1b[25~", {{0x5600, kShift}}},
    {"\x1b[34~", {{0x5D00, kShift}}},
    // The arrows in normal and in application mode, with Shift and Ctrl.
    {"\x1b[A", {{0x4800, 0}}},
    {"\x1b[B", {{0x5000, 0}}},
    {"\x1b[C", {{0x4D00, 0}}},
    {"\x1b[D", {{0x4B00, 0}}},
    {"\x1bOA", {{0x4800, 0}}},
    {"\x1bOD", {{0x4B00, 0}}},
    {"\x1b[1;2D", {{0x4B00, kShift}}},
    {"\x1b[1;5D", {{0x7300, kCtrl}}},
    {"\x1b[1;5C", {{0x7400, kCtrl}}},
    {"\x1b[1;3A", {{0x9800, kAlt}}},
    {"\x1bOd", {{0x7300, kCtrl}}},   // rxvt
    {"\x1b[a", {{0x4800, kShift}}},  // rxvt
    // Home and End, four ways each; Insert, Delete, PgUp and PgDn.
    {"\x1b[H", {{0x4700, 0}}},
    {"\x1bOH", {{0x4700, 0}}},
    {"\x1b[1~", {{0x4700, 0}}},
    {"\x1b[7~", {{0x4700, 0}}},
    {"\x1b[F", {{0x4F00, 0}}},
    {"\x1bOF", {{0x4F00, 0}}},
    {"\x1b[4~", {{0x4F00, 0}}},
    {"\x1b[8~", {{0x4F00, 0}}},
    {"\x1b[2~", {{0x5200, 0}}},
    {"\x1b[3~", {{0x5300, 0}}},
    {"\x1b[5~", {{0x4900, 0}}},
    {"\x1b[6~", {{0x5100, 0}}},
    {"\x1b[1;5H", {{0x7700, kCtrl}}},
    {"\x1b[3;5~", {{0x9300, kCtrl}}},
    {"\x1b[5;5~", {{0x8400, kCtrl}}},
    {"\x1b[6;3~", {{0xA100, kAlt}}},
    // Shift-Tab; the keypad in application mode types its characters.
    {"\x1b[Z", {{0x0F00, kShift}}},
    {"\x1bOM", {{0x1C0D, 0}}},
    {"\x1bOp", {{0x0B30, 0}}},
    {"\x1bOk", {{0x0D2B, 0}}},
    // Alt with a letter.
    {"\x1b"
     "a",
     {{0x1E00, kAlt}}},
    {"\x1bZ", {{0x2C00, kAlt}}},
    // Sequences of no key are swallowed: bracketed paste, focus, a device attribute answer.
    {"\x1b[200~", {}},
    {"\x1b[I", {}},
    {"\x1b[?1;2c", {}},
    {"\x1b[99~", {}},
    // A key right after a sequence, and a sequence after a lone ESC.
    {"\x1b[11~x", {{0x3B00, 0}, {0x2D78, 0}}},
    {"\x1b\x1b[A", {{0x011B, 0}, {0x4800, 0}}},
};

TEST(TerminalKeyDecoder, EverySequenceSplitAtEveryByteGivesItsKeyAndNoText) {
  Gb2312 gb;
  for (const Case& c : kSequences) {
    const std::string shown = testing::PrintToString(c.bytes);
    for (size_t split = 1; split <= c.bytes.size(); ++split) {
      TerminalKeyDecoder d(gb);
      for (size_t i = 0; i < split; ++i) d.Feed(static_cast<uint8_t>(c.bytes[i]));
      // What the first part gives is only ever the start of the keys: nothing typed as text.
      std::vector<TerminalKey> keys = Taken(d);
      ASSERT_LE(keys.size(), c.keys.size()) << shown << " split " << split;
      EXPECT_TRUE(std::equal(keys.begin(), keys.end(), c.keys.begin())) << shown << " " << split;
      for (size_t i = split; i < c.bytes.size(); ++i) d.Feed(static_cast<uint8_t>(c.bytes[i]));
      std::vector<TerminalKey> rest = Taken(d);
      keys.insert(keys.end(), rest.begin(), rest.end());
      EXPECT_EQ(keys, c.keys) << shown << " split " << split;
      EXPECT_FALSE(d.pending()) << shown;
    }
  }
}

TEST(TerminalKeyDecoder, WhatIsLeftWhenNoMoreBytesComeIsTakenAsItStands) {
  Gb2312 gb;
  struct Pause {
    std::string_view bytes;  // then nothing more comes
    std::vector<TerminalKey> keys;
  } cases[] = {
      {"\x1b", {{0x011B, 0}}},                // Esc alone
      {"\x1b[", {{0x011B, 0}, {0x1A5B, 0}}},  // Esc, then [
      {"\x1bO", {{0x1800, kAlt}}},            // Alt-O
      {"\x1b[1", {}},                         // a sequence cut off is dropped, never typed
      {"\x1b[1;5", {}},
      {"\xE4\xBF", {}},  // half a character
  };
  for (const Pause& c : cases) {
    TerminalKeyDecoder d(gb);
    for (char b : c.bytes) EXPECT_EQ(d.Feed(static_cast<uint8_t>(b)), DecodeResult::kPending);
    EXPECT_TRUE(Taken(d).empty()) << testing::PrintToString(c.bytes);
    d.Timeout();
    EXPECT_EQ(Taken(d), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(d.pending());
    // The decoder goes on afresh.
    d.Feed('a');
    EXPECT_EQ(Taken(d), (std::vector<TerminalKey>{{0x1E61, 0}}));
  }
}

TEST(TerminalKeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  Gb2312 gb;
  TerminalKeyDecoder d(gb);
  // A VT100 sends F5 as ESC O t, which is the keypad's 4 elsewhere.
  ASSERT_TRUE(d.AddSequence("\x1bOt", {keys::kF5, 0}));
  EXPECT_TRUE(d.AddSequence("x", {keys::Function(6), 0})) << "left out: it does not start with ESC";
  for (char b : std::string_view("\x1bOt\x1bOux")) d.Feed(static_cast<uint8_t>(b));
  EXPECT_EQ(Taken(d), (std::vector<TerminalKey>{{0x3F00, 0}, {0x0635, 0}, {0x2D78, 0}}));
}

TEST(TerminalKeyDecoder, CharactersBecomeKeyWords) {
  Gb2312 gb;
  TerminalKeyDecoder d(gb);
  for (char b : std::string_view("\rN\x7F\t\x03\x1c\x08")) d.Feed(static_cast<uint8_t>(b));
  for (char b : std::string_view("\xE4\xBF\xA1")) d.Feed(static_cast<uint8_t>(b));  // 信
  EXPECT_EQ(Taken(d), (std::vector<TerminalKey>{{0x1C0D, 0},
                                                {0x314E, 0},
                                                {0x0E08, 0},
                                                {0x0F09, 0},
                                                {0x2E03, kCtrl},
                                                {0x2B1C, kCtrl},
                                                {0x0E08, 0},
                                                {0x00D0, 0},
                                                {0x00C5, 0}}));
  DecodeResult last = DecodeResult::kKeys;
  for (char b : std::string_view("\xF0\x9F\x98\x80")) last = d.Feed(static_cast<uint8_t>(b));
  EXPECT_EQ(last, DecodeResult::kMissingCharacter) << "a character GB2312 lacks";
  EXPECT_TRUE(Taken(d).empty());
  d.Feed(0xFF);
  d.Feed(0xBF);
  EXPECT_TRUE(Taken(d).empty()) << "bytes that start no character";
}

TEST(TerminalKeyDecoder, AnExpectedCursorReportIsNoKey) {
  Gb2312 gb;
  TerminalKeyDecoder d(gb);
  d.ExpectCursorReport();
  DecodeResult last = DecodeResult::kKeys;
  for (char b : std::string_view("q\x1b[1;3R")) last = d.Feed(static_cast<uint8_t>(b));
  EXPECT_EQ(last, DecodeResult::kCursorReport);
  ASSERT_TRUE(d.cursor_report());
  EXPECT_EQ(*d.cursor_report(), (ScreenPos{0, 2}));
  EXPECT_EQ(Taken(d), (std::vector<TerminalKey>{{0x1071, 0}})) << "the key typed before it";
  // Not expected, the same bytes are Alt-F3.
  for (char b : std::string_view("\x1b[1;3R")) d.Feed(static_cast<uint8_t>(b));
  EXPECT_EQ(Taken(d), (std::vector<TerminalKey>{{0x6A00, kAlt}}));
}

TEST(TerminalKeyDecoder, ExpectedColourAnswersAreReadAndNeverTyped) {
  struct Answer {
    std::string_view bytes;
    int number;
    std::optional<Rgb> colour;  // nothing: the answer is dropped
  } answers[] = {
      {"\x1b]4;130;rgb:afaf/5f5f/0000\x07", 130, Rgb{175, 95, 0}},       // xterm, BEL
      {"\x1b]4;248;rgb:a8a8/a8a8/a8a8\x1b\\", 248, Rgb{168, 168, 168}},  // urxvt, ESC backslash
      {"\x1b]4;16;rgb:ff/80/0\x07", 16, Rgb{255, 128, 0}},               // fewer digits
      {"\x1b]4;17;cmy:1/1/1\x07", 17, std::nullopt},                     // not rgb
      {"\x1b]11;rgb:0000/0000/0000\x07", 11, std::nullopt},              // no palette entry
  };
  Gb2312 gb;
  TerminalKeyDecoder d(gb);
  d.ExpectColourReports();
  d.ExpectCursorReport();
  std::string all = "x";
  for (const Answer& a : answers) all += a.bytes;
  all += "\x1b[1;1Ry";
  for (char b : all) d.Feed(static_cast<uint8_t>(b));
  for (const Answer& a : answers) EXPECT_EQ(d.colour_report(a.number), a.colour) << a.bytes;
  EXPECT_EQ(d.cursor_report(), (ScreenPos{0, 0}));
  EXPECT_EQ(Taken(d), (std::vector<TerminalKey>{{KeyWordOf('x'), 0}, {KeyWordOf('y'), 0}}))
      << "only the keys typed around the answers";
  // After the cursor report an ESC ] is a key again (Alt with ]), not the start of an answer.
  for (char b : std::string_view("\x1b]")) d.Feed(static_cast<uint8_t>(b));
  EXPECT_FALSE(Taken(d).empty());
  // Nor is it once the answers are no longer awaited, though no cursor report came.
  TerminalKeyDecoder waiting(gb);
  waiting.ExpectColourReports();
  waiting.ExpectCursorReport();
  waiting.ExpectNoReports();
  for (char b : std::string_view("\x1b]4;1;rgb:ff/ff/ff\x07\x1b[1;3R")) {
    waiting.Feed(static_cast<uint8_t>(b));
  }
  EXPECT_FALSE(waiting.colour_report(1));
  EXPECT_FALSE(waiting.cursor_report());
  EXPECT_FALSE(Taken(waiting).empty());
}

}  // namespace
}  // namespace xj
