// Declaration lines through whole copies: what each line declares is seen through the body's
// references in the copy file, together with the messages the line raises.
#include "merge/declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/merge_test_support.h"
#include "platform/memory_dos.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

using testing_support::CopyFileText;
using testing_support::Enters;
using testing_support::MergeRun;
using testing_support::RunCopies;

// CopyFileText's result is compared with this text, so it has to match byte for byte what that
// helper gives when the copy file does not exist.
constexpr std::string_view kMissing = "<missing>";

// True when the program waits for the first key of a typed variable's answer.
bool AtAnswer(const CellVideo& v) { return v.GetCursor() == ScreenPos{18, 0}; }

// A declared name shows its value in the copy, while a name that was not stored leaves its
// reference as written, carets included, and adds kUndeclaredVariable. So "@1x,y" with the field Y
// turns "^x^^y^" into "^x^Y": the x right after @1 is skipped, the empty name before the comma is
// refused without using up a field, and y gets the first one.
TEST(Declarations, LinesThroughWholeCopies) {
  // A name one byte too long is reported but still stored under its first 40 bytes: the cases
  // declare k41, refer to k40 and expect the value.
  const std::string k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 bytes
  const std::string k41 = k40 + "o";
  struct Case {
    std::string_view name;
    // Where a case has two lines, the first carries its own CR LF inside the string, as in "@3
    // a,1\r\n@3 a,2"; the loop below adds the last one.
    std::string lines;  // declaration lines, each without its CR LF
    std::string data;   // the data file; empty: the run has none
    std::string body;   // one body line without its CR LF
    // Keys are used up in the order the run asks for them: one Enter per message, and the answer
    // where the question comes. In "<Enter>Li<Enter>" the first Enter dismisses the name message
    // and the rest answers the prompt.
    std::string keys;   // after the copy way
    std::string copy;   // the copy's text, or kMissing
    std::vector<int> messages;
    // Counts questions, not keys: typing "Li<Enter>" reads three keys, but the cursor stands in
    // column 0 for the first of them alone.
    int questions = 0;    // answers read on row 18
    int extra_bells = 0;  // bells beside those of the messages
  } cases[] = {
      {"@1 alone, no data file", "@1", "", "after", Enters(1), "after\r\n", {kBadVariableName}},
      {"@1 alone, with data file",
       "@1",
       "v\r\n",
       "after",
       Enters(1),
       "after\r\n",
       {kBadVariableName}},
      {"@1 and a blank, no data file",
       "@1 ",
       "",
       "after",
       Enters(1),
       std::string(kMissing),
       {kNoDataFile}},
      {"@1 and a blank, with data file",
       "@1 ",
       "v\r\n",
       "after",
       Enters(1),
       "after\r\n",
       {kBadVariableName}},
      {"an empty name between two",
       "@1 a,,b",
       "A,B\r\n",
       "^a^/^b^",
       Enters(1),
       "A/B\r\n",
       {kBadVariableName}},
      {"a blank is part of the name",
       "@1 name ",
       "v\r\n",
       "^name^|^name ^",
       Enters(1),
       "^name^|v\r\n",
       {kUndeclaredVariable}},
      {"the byte after @1 is skipped, whatever it is",
       "@1x,y",
       "Y\r\n",
       "^x^^y^",
       Enters(2),
       "^x^Y\r\n",
       {kBadVariableName, kUndeclaredVariable}},
      {"kind 1 over two lines takes consecutive fields",
       "@1 a\r\n@1 b",
       "A,B\r\n",
       "^a^^b^",
       "",
       "AB\r\n",
       {}},
      {"a 41-byte kind-1 name rings the bell once more",
       "@1 " + k41,
       "v\r\n",
       "^" + k40 + "^",
       Enters(1),
       "v\r\n",
       {kBadVariableName},
       0,
       1},
      {"a constant keeps later commas",
       "@3 city,Beijing, China",
       "",
       "^city^",
       "",
       "Beijing, China\r\n",
       {}},
      {"a constant without comma",
       "@3 city",
       "",
       "^city^",
       Enters(2),
       "^city^\r\n",
       {kNoCommaInConstant, kUndeclaredVariable}},
      {"an empty constant", "@3 a,", "", "[^a^]", "", "[]\r\n", {}},
      {"a lone CR in a constant is a byte", "@3 a,x\ry", "", "[^a^]", "", "[x\ry]\r\n", {}},
      {"an empty constant name", "@3 ,v", "", "x", Enters(1), "x\r\n", {kBadVariableName}},
      {"@3 alone", "@3", "", "x", Enters(1), "x\r\n", {kBadVariableName}},
      {"a 41-byte constant name",
       "@3 " + k41 + ",v",
       "",
       "^" + k40 + "^",
       Enters(1),
       "v\r\n",
       {kBadVariableName}},
      {"a name declared again gets the new value", "@3 a,1\r\n@3 a,2", "", "^a^", "", "2\r\n", {}},
      {"of any kind", "@3 a,1\r\n@2 a", "", "^a^", "typed<Enter>", "typed\r\n", {}, 1},
      {"a prompt text in apostrophes",
       "@2 'Name of the addressee:'who",
       "",
       "^who^",
       "Li<Enter>",
       "Li\r\n",
       {},
       1},
      {"the name as the prompt", "@2 who", "", "^who^", "Li<Enter>", "Li\r\n", {}, 1},
      {"an empty answer", "@2 who", "", "[^who^]", "<Enter>", "[]\r\n", {}, 1},
      {"an empty prompt text", "@2 ''who", "", "^who^", "Li<Enter>", "Li\r\n", {}, 1},
      {"no closing apostrophe",
       "@2 'abc",
       "",
       "x",
       Enters(2),
       "x\r\n",
       {kPromptTooLong, kBadVariableName}},
      {"a prompt text without a name", "@2 'abc'", "", "x", Enters(1), "x\r\n", {kBadVariableName}},
      {"@2 alone", "@2", "", "x", Enters(1), "x\r\n", {kBadVariableName}},
      {"a 41-byte typed name",
       "@2 " + k41,
       "",
       "^" + k40 + "^",
       "<Enter>Li<Enter>",
       "Li\r\n",
       {kBadVariableName},
       1},
      {"a constant of 100 bytes",
       "@3 v," + std::string(100, 'c'),
       "",
       "[^v^]",
       "",
       "[" + std::string(100, 'c') + "]\r\n",
       {}},
      {"a constant of 101 bytes keeps 100",
       "@3 v," + std::string(101, 'c'),
       "",
       "[^v^]",
       Enters(1),
       "[" + std::string(100, 'c') + "]\r\n",
       {kValueTooLong}},
      {"a two-byte character as bytes 99 and 100",
       "@3 v," + std::string(98, 'c') + "\xD0\xD5",
       "",
       "[^v^]",
       "",
       "[" + std::string(98, 'c') + "\xD0\xD5]\r\n",
       {}},
      {"a two-byte character as bytes 100 and 101",
       "@3 v," + std::string(99, 'c') + "\xD0\xD5" + "tail",
       "",
       "[^v^]",
       Enters(1),
       "[" + std::string(99, 'c') + "]\r\n",
       {kValueTooLong}},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    int questions = 0;
    s.set_on_key_read([&](const CellVideo& v) { questions += AtAnswer(v); });
    // The master ends with the byte 1A, as in the other masters here; the body line gets its CR LF
    // in front of it.
    std::string master = c.lines + "\r\n" + c.body + "\r\n\x1A";
    RunCopies(s, {master, c.data, 1, c.keys});
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), c.copy) << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
    EXPECT_EQ(questions, c.questions) << c.name;
    // Each message is expected to ring once, so a case with one message and extra_bells 1 must
    // count two bells.
    EXPECT_EQ(s.video().bells(), static_cast<int>(c.messages.size()) + c.extra_bells) << c.name;
  }
}

// The hundred constants v0 to v99 fill the table. After that a new name of any of the three kinds
// raises kTooManyVariables, while v5, v7 and v9 can still change value and even kind.
TEST(Declarations, The101stNameIsNotStoredButKnownNamesCanBeDeclaredAgain) {
  std::string master;
  for (int i = 0; i < 100; ++i)
    master += "@3 v" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  // Full table: a new constant and a new typed name are dropped without a question; a new
  // kind-1 name takes no field, so the known name after it gets the first one.
  master += "@3 extra,E\r\n@2 asked\r\n@1 more,v7\r\n@3 v5,again\r\n@2 v9\r\n";
  master += "^v0^ ^v5^ ^v7^ ^v9^ ^v99^ ^extra^\r\n\x1A";
  HeadlessSession s;
  int questions = 0;
  s.set_on_key_read([&](const CellVideo& v) { questions += AtAnswer(v); });
  // Three Enters dismiss the messages for extra, asked and more, in line order; "nine" answers v9,
  // and the last Enter dismisses the message for ^extra^ in the body. A question for the dropped
  // name asked would swallow keys and shift the rest.
  RunCopies(s, {master, "F1,F2\r\n", 1, Enters(3) + "nine<Enter>" + Enters(1)});
  // v7 shows F1, not F2, which proves that the dropped name more took no field from the data file.
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "0 again F1 nine 99 ^extra^\r\n");
  EXPECT_EQ(s.messages(), (std::vector<int>{kTooManyVariables, kTooManyVariables, kTooManyVariables,
                                            kUndeclaredVariable}));
  EXPECT_EQ(questions, 1) << "only the known name v9 is asked";
}

TEST(Declarations, ATypedVariableIsAskedOnRow17And18ForEveryCopy) {
  struct Case {
    std::string_view name;
    std::string line;
    std::string prompt;  // row 17 as UTF-8
    uint8_t attr;        // the prompt's colours
    // Counted in screen columns: the two Chinese characters take two columns each, and the colon
    // makes five.
    int prompt_cols;
  } cases[] = {
      {"prompt text", "@2 'Name:'who", "Name:", 0x04, 5},
      {"prompt text with Chinese characters", "@2 '\xD0\xD5\xC3\xFB:'who", "姓名:", 0x04, 5},
      {"the name as prompt", "@2 who", "who", 0x15, 3},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    struct Seen {
      std::string row17, row18;
      std::vector<uint8_t> attrs;
      // Colours of the cell just right of the prompt, to show that the prompt's colours stop where
      // its text ends.
      uint8_t after;
    };
    std::vector<Seen> seen;
    // The screen is captured while the program waits for the first key of an answer, because later
    // keys and output change these rows.
    s.set_on_key_read([&](const CellVideo& v) {
      if (!AtAnswer(v)) return;
      Seen one{s.Row(17), s.Row(18), {}, v.At({17, c.prompt_cols}).attr};
      for (int col = 0; col < c.prompt_cols; ++col) one.attrs.push_back(v.At({17, col}).attr);
      seen.push_back(one);
    });
    // Two copies need two answers, as the declaration line is carried out anew for each copy and
    // the value of the first is not kept.
    RunCopies(s, {c.line + "\r\n^who^\r\n\x1A", "", 2, "first<Enter>second<Enter>"});
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), "first\r\n") << c.name;
    EXPECT_EQ(CopyFileText(s, "LETTER.002"), "second\r\n") << c.name;
    ASSERT_EQ(seen.size(), 2u) << c.name;
    for (const Seen& one : seen) {
      EXPECT_EQ(one.row17, c.prompt) << c.name;
      // For the second copy this shows that "first", typed on the same row, has been wiped before
      // the question is asked again.
      EXPECT_EQ(one.row18, "") << c.name << ": the last answer is blanked";
      EXPECT_EQ(one.attrs, std::vector<uint8_t>(c.prompt_cols, c.attr)) << c.name;
      EXPECT_NE(one.after, c.attr) << c.name;
    }
    EXPECT_TRUE(s.messages().empty()) << c.name;
  }
}

// The message starts at 79 bytes although 79 bytes are still shown in full; longer texts are cut
// there. A two-byte character that starts at byte 79 is shown whole and reaches column 80, while
// one that starts at byte 80 is dropped.
TEST(Declarations, PromptTextsOf79BytesOrMoreShowMessage9) {
  // The digits repeat every ten columns, so a cut one byte too early or too late changes the last
  // digit shown.
  std::string digits;
  for (int i = 0; i < 120; ++i) digits.push_back(static_cast<char>('0' + i % 10));
  struct Case {
    std::string_view name;
    std::string text;   // between the apostrophes
    std::string shown;  // row 17 at the answer
    std::vector<int> messages;
  } cases[] = {
      {"78 bytes", digits.substr(0, 78), digits.substr(0, 78), {}},
      {"79 bytes", digits.substr(0, 79), digits.substr(0, 79), {kPromptTooLong}},
      {"100 bytes", digits.substr(0, 100), digits.substr(0, 79), {kPromptTooLong}},
      {"a character that starts at byte 79",
       digits.substr(0, 78) + "\xD0\xD5" + "xyz",
       digits.substr(0, 78) + "姓",
       {kPromptTooLong}},
      {"a character that starts at byte 80 is not shown",
       digits.substr(0, 79) + "\xD0\xD5",
       digits.substr(0, 79),
       {kPromptTooLong}},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    std::string row17;
    s.set_on_key_read([&](const CellVideo& v) {
      if (AtAnswer(v)) row17 = s.Row(17);
    });
    RunCopies(s, {"@2 '" + c.text + "'who\r\n^who^\r\n\x1A", "", 1,
                  Enters(static_cast<int>(c.messages.size())) + "Li<Enter>"});
    EXPECT_EQ(row17, c.shown) << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
    // The name is found after the closing apostrophe even when the shown text was cut, so ^who^
    // still gets its answer.
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), "Li\r\n")
        << c.name << ": the name after the apostrophe";
  }
}

TEST(Declarations, F1AtATypedVariableEndsTheProgramLeavingTheCopyAsWritten) {
  // Each pass adds 48 letters and CR LF, 50 bytes, so 200 lines make exactly 10000 bytes.
  std::string body;
  while (body.size() < 10000) body += std::string(48, 'b') + "\r\n";
  HeadlessSession s;
  // F1 comes in the middle of an answer. The Enters behind it are spare keys, so a program that
  // wrongly went on would have input to show it.
  SessionResult r = RunCopies(s, {body + "@2 who\r\n^who^\r\n\x1A", "", 2, "ab<F1>" + Enters(3)});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.keysRanOut);
  std::optional<std::string> copy = s.ReadFile("LETTER.001");
  ASSERT_TRUE(copy.has_value());
  // Of the 10000 bytes in front of the question, the last 784 had not reached the file when F1 was
  // pressed, and they are not added on the way out.
  EXPECT_EQ(*copy, body.substr(0, 9216)) << "the blocks written before the question";
  EXPECT_FALSE(s.ReadFile("LETTER.002").has_value());
}

// Messages 2 and 6 move up to row 22 once their key is pressed; the other messages stay on
// row 23.
class MessageRowsTest : public testing::Test {
 protected:
  void SetUp() override { errors_.BuildErrorTable(); }
  // Members are constructed from top to bottom and the later ones are given the earlier ones, so
  // keep this order when adding one.
  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  // No data file is set up here, which is why the line "@1 a" gives kNoDataFile and abandons the
  // copy.
  MemoryDos dos_;
  RunState run_;
  RunFiles files_{dos_, run_};
  ErrorMessages errors_{console_, files_};
  VariableTable table_{errors_};
  BlockIo io_{console_, files_, errors_};
  DataReader reader_{io_, errors_};
  Declarations declarations_{console_, files_, errors_, table_, reader_};
};

TEST_F(MessageRowsTest, Messages2And6MoveUpToRow22) {
  struct Case {
    std::string_view line;
    int kind;
    int code;
    bool scrolls;
    DeclarationResult result;
  } cases[] = {
      {"@3 city\r\n", 3, kNoCommaInConstant, true, DeclarationResult::kGoOn},
      {"@1 a\r\n", 1, kNoDataFile, true, DeclarationResult::kAbandonCopy},
      {"@3 ,v\r\n", 3, kBadVariableName, false, DeclarationResult::kGoOn},
  };
  for (const Case& c : cases) {
    console_.ClearScreen();
    video_.WriteString({21, 0}, "row 21", 0x07);
    // Fills columns 0 to 57, the part a message moving up replaces; the texts from column 60 on
    // both rows must stay where they are.
    video_.WriteString({22, 0}, std::string(58, 'o'), 0x07);
    video_.WriteString({22, 60}, "right 22", 0x07);
    video_.WriteString({23, 60}, "right 23", 0x17);
    // The key has to be queued before the call, since the message waits for it inside
    // HandleDeclarationLine.
    keyboard_.AppendWords({keys::kEnter});
    EXPECT_EQ(declarations_.HandleDeclarationLine(c.line, c.kind), c.result) << c.line;
    std::string text(ErrorMessages::MessageText(c.code));
    std::string shown_at = RowToUtf8(video_, c.scrolls ? 22 : 23, gb_);
    std::string expected = gb_.ToUtf8(text);
    // A prefix is compared because the text at column 60 stands on the same row behind the
    // message.
    EXPECT_TRUE(shown_at.starts_with(expected)) << c.line << ": " << shown_at;
    EXPECT_EQ(RowToUtf8(video_, 21, gb_), "row 21") << c.line;
    EXPECT_EQ(video_.At({22, 60}).ch, 'r') << c.line << ": columns from 58 on stay";
    EXPECT_EQ(video_.At({23, 60}).ch, 'r') << c.line;
    if (c.scrolls) {
      EXPECT_EQ(video_.At({22, 0}).attr, 0x46) << c.line;
      // Row 23 is blank again up to its own text at column 60, so the message was moved and not
      // copied.
      EXPECT_EQ(RowToUtf8(video_, 23, gb_), std::string(60, ' ') + "right 23") << c.line;
      EXPECT_EQ(video_.At({23, 0}).attr, 0x00) << c.line;
    }
  }
}

}  // namespace
}  // namespace xj
