/*
 * Checks that a key gets the expected name whichever reader returned it. Each script is parsed
 * into key words, read through a `Console`, and named by `NameShiftKey` after `ReadKey` or by
 * `NameKeyCode` after `ReadRawKey`. The last test checks the numbering of the function keys
 * without a console.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

TEST(Keys, EveryKeyHasOneNameInBothFormsOfTheReaders) {
  struct Case {
    std::string_view script;  // one key
    Key shift_name;           // read as `ShiftKeyCode`
    // The two names differ where Ctrl is held: Ctrl-H carries the same character byte as
    // Backspace, and only `ShiftKeyCode` also holds the Ctrl bit that makes it `kControl`.
    Key raw_name;             // read as the BIOS `KeyCode`
  } cases[] = {
      {"<Enter>", Key::kEnter, Key::kEnter},
      {"<BS>", Key::kBackspace, Key::kBackspace},
      {"<Esc>", Key::kEsc, Key::kEsc},
      {"<C-c>", Key::kCtrlC, Key::kCtrlC},
      {"<Tab>", Key::kCharacter, Key::kCharacter},
      {"a", Key::kCharacter, Key::kCharacter},
      {"<Space>", Key::kCharacter, Key::kCharacter},
      {"信", Key::kDoubleByte, Key::kDoubleByte},
      {"<Left>", Key::kLeft, Key::kLeft},
      {"<Right>", Key::kRight, Key::kRight},
      {"<Up>", Key::kUp, Key::kUp},
      {"<Down>", Key::kDown, Key::kDown},
      {"<Home>", Key::kHome, Key::kHome},
      {"<End>", Key::kEnd, Key::kEnd},
      {"<PgUp>", Key::kPgUp, Key::kPgUp},
      {"<PgDn>", Key::kPgDn, Key::kPgDn},
      {"<Ins>", Key::kInsert, Key::kInsert},
      {"<Del>", Key::kDelete, Key::kDelete},
      {"<F1>", Key::kF1, Key::kF1},
      {"<F2>", Key::kF2, Key::kF2},
      {"<F5>", Key::kF5, Key::kF5},
      {"<F10>", Key::kF10, Key::kF10},
      // Lock keys do not change a name; a character typed with Ctrl or Alt held is no text.
      {"<shift:60><F1>", Key::kF1, Key::kF1},
      {"<shift:40>A", Key::kCharacter, Key::kCharacter},
      {"<C-h>", Key::kControl, Key::kBackspace},
      {"<shift:04><Enter>", Key::kControl, Key::kEnter},
      {"<C-a>", Key::kControl, Key::kControl},
      {"<A-x>", Key::kOtherExtended, Key::kOtherExtended},
      {"<key:5400>", Key::kOtherExtended, Key::kOtherExtended},  // Shift-F1
  };
  Gb2312 gb;
  for (const Case& c : cases) {
    // Reading uses up the key, so the script is parsed again for each form.
    for (bool raw : {false, true}) {
      std::vector<ScriptKey> keys;
      std::string error;
      ASSERT_TRUE(ParseKeyScript(c.script, gb, &keys, &error)) << error;
      ScriptKeyboard keyboard(keys);
      CellVideo video;
      Console console(video, keyboard);
      if (raw) {
        EXPECT_EQ(NameKeyCode(console.ReadRawKey(false)), c.raw_name) << c.script << " raw";
      } else {
        EXPECT_EQ(NameShiftKey(console.ReadKey(false)), c.shift_name) << c.script;
      }
    }
  }
}

TEST(Keys, FunctionKeysAreNumberedFrom1To10) {
  for (int n = 1; n <= 10; ++n) {
    // Both sides count up from `Key::kF1`, so this checks the scan codes; the F2, F5 and F10 rows
    // above tie the numbers to the enum names.
    EXPECT_EQ(NameKeyCode({keys::Function(n), false}), FunctionKey(n)) << n;
  }
}

}  // namespace
}  // namespace xj
