/*
 * Checks the script parser and the keyboard separately: the parser tests compare the keys or the
 * error text that a script yields, and the keyboard tests feed in key words directly. Expected
 * words are written as plain numbers instead of the constants the parser uses, so a wrong constant
 * shows up here. The keyboard tests depend on the order of their calls, because each read changes
 * what the next peek or append finds.
 */
#include "platform/script_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dos.h"

namespace xj {
namespace {

// In an ordinary key word the low byte is the character and the high byte the scan code: 0x1E61 is
// 'a' (0x61) on scan code 0x1E. The two keys of 信 carry its GB2312 bytes with a zero high byte.
TEST(ParseKeyScript, TurnsCharactersAndTokensIntoKeyWords) {
  Gb2312 gb;
  struct Case {
    std::string_view script;
    std::vector<uint16_t> words;
  } cases[] = {
      {"ab", {0x1E61, 0x3062}},
      {"A1", {0x1E41, 0x0231}},
      {"\xEF\xBB\xBF"
       "ab",
       {0x1E61, 0x3062}},  // a byte-order mark at the start
      {"a\nb\r\n", {0x1E61, 0x3062}},
      {"<Enter><Esc><Tab><BS><Space>", {0x1C0D, 0x011B, 0x0F09, 0x0E08, 0x3920}},
      {"<F1><F10><Left><Ins>", {0x3B00, 0x4400, 0x4B00, 0x5200}},
      {"<Right><Up><Down><Del><Home><End><PgUp><PgDn>",
       {0x4D00, 0x4800, 0x5000, 0x5300, 0x4700, 0x4F00, 0x4900, 0x5100}},
      {"<F2><F3><F4><F5><F6><F7><F8><F9>",
       {0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300}},
      {"<C-z><A-a>\t", {0x2C1A, 0x1E00, 0x0F09}},
      {"<C-a><A-z>", {0x1E01, 0x2C00}},
      {"<F11><F12><C-\\>", {0x8500, 0x8600, 0x2B1C}},
      {"<lt>>", {0x333C, 0x343E}},
      {"<key:1c0d><key:7>", {0x1C0D, 0x0007}},
      {"信", {0xD0, 0xC5}},
  };
  for (const Case& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    // A refused script ends the whole test here, while a mismatch in the words below lets the
    // remaining cases run.
    ASSERT_TRUE(ParseKeyScript(c.script, gb, &keys, &error)) << c.script << ": " << error;
    std::vector<uint16_t> words;
    for (const ScriptKey& k : keys) words.push_back(k.word);
    EXPECT_EQ(words, c.words) << c.script;
  }
}

// The shift byte 0x20 lasts through all three keys, and <C-c> adds 0x04 for itself alone, giving
// 0x24. The poll mark is used up by <C-c>, so y comes out unmarked.
TEST(ParseKeyScript, ShiftAndPollMarksApplyAsWritten) {
  Gb2312 gb;
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("<shift:20>x<poll><C-c>y", gb, &keys, &error)) << error;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], (ScriptKey{0x2D78, 0x20, false}));
  EXPECT_EQ(keys[1], (ScriptKey{0x2E03, 0x24, true}));
  EXPECT_EQ(keys[2], (ScriptKey{0x1579, 0x20, false}));
}

// Columns count characters: 信 takes three bytes, yet the token after it is at column 2. A lone
// <poll> is noticed only at the end of the script, hence column 7, just past its six characters.
TEST(ParseKeyScript, MalformedTokensNameTheirLineAndColumn) {
  Gb2312 gb;
  struct Case {
    std::string_view script;
    std::string_view error_start;
  } cases[] = {
      {"ab\n<Foo>", "line 2, column 1:"},  {"abc<Enter", "line 1, column 4:"},
      {"a<En\nter>", "line 1, column 2:"}, {"x<key:12345>", "line 1, column 2:"},
      {"信<C-1>", "line 1, column 2:"},    {"a\n😀", "line 2, column 1:"},
      {"<poll>", "line 1, column 7:"},     {"x<\x1B]2;x\x07>", "line 1, column 2:"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, gb, &keys, &error)) << c.script;
    EXPECT_TRUE(error.starts_with(c.error_start)) << c.script << " gave: " << error;
    // The message goes to the user's terminal: the script's bytes in it are printable ASCII.
    EXPECT_TRUE(
        std::all_of(error.begin(), error.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; }))
        << c.script << " gave: " << error;
  }
}

TEST(ScriptKeyboard, OnlyPollKeysAreSeenByTheWaitingTest) {
  ScriptKeyboard kb({ScriptKey{0x1E61, 0, false}, ScriptKey{0x2E03, 0x04, true}});
  EXPECT_FALSE(kb.PeekKey().has_value());
  EXPECT_EQ(kb.ReadKey(), 0x1E61);
  ASSERT_TRUE(kb.PeekKey().has_value());
  // Peeks a second time on purpose: the key must still be there for the read that follows.
  EXPECT_EQ(*kb.PeekKey(), 0x2E03);
  EXPECT_EQ(kb.ReadKey(), 0x2E03);
  EXPECT_EQ(kb.ShiftFlags(), 0x04);
}

// Covers both ways of appending: onto an empty keyboard, and with keys left behind some already
// taken. When 5 is added, 2 and 3 have been read and 4 is still waiting, so 4 must come first.
TEST(ScriptKeyboard, KeysAppendedComeAfterTheKeysLeft) {
  ScriptKeyboard kb;
  kb.AppendWords({1, 2});
  EXPECT_EQ(kb.ReadKey(), 1);
  kb.AppendWords({3});
  kb.AppendWords({4});
  EXPECT_EQ(kb.remaining(), 3u);
  EXPECT_EQ(kb.ReadKey(), 2);
  EXPECT_EQ(kb.ReadKey(), 3);
  kb.AppendWords({5});
  EXPECT_EQ(kb.ReadKey(), 4);
  EXPECT_EQ(kb.ReadKey(), 5);
  EXPECT_EQ(kb.remaining(), 0u);
  EXPECT_EQ(kb.taken(), 5);
}

TEST(ScriptKeyboard, RunningOutWhileWaitingEndsTheProgramWithStatus3) {
  ScriptKeyboard kb;
  try {
    kb.ReadKey();
    // Reached only if ReadKey returns instead of throwing.
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 3);
    EXPECT_TRUE(exit.keys_ran_out);
  }
}

}  // namespace
}  // namespace xj
