// Declaration lines through whole copies made by the engine: what each line declares is seen
// through the body's references in the copy file, together with the messages the line raises and
// the questions it asks.
#include "merge/declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/testing/engine_run.h"

namespace xj {
namespace {

// The `copy` of a case whose kind-1 line abandons the copy, so that there is no LETTER.001 to
// read.
constexpr std::string_view kMissing = "<missing>";

// Each case runs one master of declaration lines and a single body line. A declaration line puts
// nothing into the copy itself, so a value shows only where the body names it between carets. A
// name the table lacks comes out with its carets and raises `kUndeclaredVariable`, which is how
// the cases tell a dropped declaration from an empty value.
TEST(Declarations, LinesThroughWholeCopies) {
  // A name cut from `k41` equals `k40`, so a body that refers to `k40` finds the variable only if
  // the cut kept exactly the first 40 bytes.
  const std::string k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 bytes
  const std::string k41 = k40 + "o";
  struct Case {
    std::string_view name;
    std::string lines;  // declaration lines, each without its CR LF
    // The bare "@1" gives the same message with or without data, because its length is checked
    // before the data file is. One more byte, as in "@1 ", gets past that check and meets
    // `kNoDataFile`.
    std::string data;   // the data file; empty: the run has none
    std::string body;   // one body line without its CR LF
    // One Enter for each message, since `ShowError` waits for a key, and the typed answers in
    // between in the order they are needed. A 41-byte typed name raises its message before its
    // question, hence "<Enter>Li<Enter>".
    std::string keys;   // after the copy way
    // A two-byte character is stored whole or not at all: with 98 bytes held it still fits as
    // bytes 99 and 100, but with 99 held it is dropped together with everything after it.
    std::string copy;   // the copy's text, or kMissing
    // In the order raised, so messages from declarations come before those from the body's
    // references.
    std::vector<int> messages;
    int questions = 0;    // values asked
    // Only `Kind1` beeps again after cutting a long name; `CheckName`, used by the other two
    // kinds, does not.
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
    EngineRun s;
    // The end mark follows the body's CR LF directly, so the pass notes it while reading that line
    // and reads no further one.
    std::string master = c.lines + "\r\n" + c.body + "\r\n\x1A";
    s.Run({master, c.data, 1, c.keys});
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), c.copy) << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
    EXPECT_EQ(s.ui().valuesAsked, c.questions) << c.name;
    EXPECT_EQ(s.ui().bells, c.extra_bells) << c.name;
  }
}

TEST(Declarations, The101stNameIsNotStoredButKnownNamesCanBeDeclaredAgain) {
  std::string master;
  // These lines fill the table with v0 to v99, each holding its own number, so a value changed
  // later is easy to tell from an untouched one.
  for (int i = 0; i < 100; ++i)
    master += "@3 v" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  // Full table: a new constant and a new typed name are dropped without a question; a new
  // kind-1 name takes no field, so the known name after it gets the first one.
  master += "@3 extra,E\r\n@2 asked\r\n@1 more,v7\r\n@3 v5,again\r\n@2 v9\r\n";
  // v0 and v99 are untouched, v5 has a new constant, v7 a field and v9 an answer; `extra` must
  // still be undeclared.
  master += "^v0^ ^v5^ ^v7^ ^v9^ ^v99^ ^extra^\r\n\x1A";
  EngineRun s;
  // Three Enters for the full-table messages, the answer for v9, then one Enter for the undeclared
  // `extra` in the body.
  s.Run({master, "F1,F2\r\n", 1, Enters(3) + "nine<Enter>" + Enters(1)});
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "0 again F1 nine 99 ^extra^\r\n");
  EXPECT_EQ(s.messages(), (std::vector<int>{kTooManyVariables, kTooManyVariables, kTooManyVariables,
                                            kUndeclaredVariable}));
  // The prompt for `asked` is shown before the table lookup fails, so this counts the values asked
  // and not the prompts.
  EXPECT_EQ(s.ui().valuesAsked, 1) << "only the known name v9 is asked";
}

// `Kind2` tests the length before it looks for the apostrophe. After 78 bytes the apostrophe is
// still seen; after 79 the limit is met first, so a text of exactly 79 bytes is already too long.
TEST(Declarations, PromptTextsOf79BytesOrMoreShowMessage9) {
  std::string digits;
  for (int i = 0; i < 120; ++i) digits.push_back(static_cast<char>('0' + i % 10));
  struct Case {
    std::string_view name;
    std::string text;   // between the apostrophes
    // A character that starts at byte 79 is shown whole, which makes 80 bytes; one that starts at
    // byte 80 is left out.
    std::string shown;  // the prompt shown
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
    EngineRun s;
    // The message for a long text comes after the prompt and before the answer, so its Enter goes
    // first.
    s.Run({"@2 '" + c.text + "'who\r\n^who^\r\n\x1A", "", 1,
           Enters(static_cast<int>(c.messages.size())) + "Li<Enter>"});
    // Comparing the whole list also proves that the name is not shown as a second prompt.
    const std::vector<ScriptedMergeUi::Prompt> shown = {{s.Gb(c.shown), PromptKind::kQuoted}};
    EXPECT_EQ(s.ui().prompts, shown) << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
    // Even when the prompt was cut, the rest is skipped to its closing apostrophe, so `who` is
    // still declared and gets the answer.
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), "Li\r\n")
        << c.name << ": the name after the apostrophe";
  }
}

TEST(Declarations, F1AtATypedVariableEndsTheProgramLeavingTheCopyAsWritten) {
  // Lines of 50 bytes, 200 of them, make exactly 10000 bytes of text ahead of the question.
  std::string body;
  while (body.size() < 10000) body += std::string(48, 'b') + "\r\n";
  EngineRun s;
  // The Enters after F1 would feed a run that went on to further questions.
  RunResult r = s.Run({body + "@2 who\r\n^who^\r\n\x1A", "", 2, "ab<F1>" + Enters(3)});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.keysRanOut);
  std::optional<std::string> copy = s.ReadFile("LETTER.001");
  ASSERT_TRUE(copy.has_value());
  // The last 784 of the 10000 bytes had not been written when F1 ended the run, and they are not
  // added afterwards.
  EXPECT_EQ(*copy, body.substr(0, 9216)) << "the blocks written before the question";
  // F1 ends the whole run and not just the current copy, so the second copy is never begun.
  EXPECT_FALSE(s.ReadFile("LETTER.002").has_value());
}

// A missing comma and a missing data file call `KeepMessage` after `ShowError`; a bad name does
// not, so the third case expects 0 kept.
TEST(Declarations, Messages2And6StayOnTheScreenWhileTheCopyGoesOn) {
  struct Case {
    std::string line;
    std::vector<int> messages;
    int kept;
    std::string copy;
  } cases[] = {
      {"@3 city", {kNoCommaInConstant}, 1, "after\r\n"},
      {"@1 a", {kNoDataFile}, 1, std::string(kMissing)},
      {"@3 ,v", {kBadVariableName}, 0, "after\r\n"},
  };
  for (const Case& c : cases) {
    EngineRun s;
    s.Run({c.line + "\r\nafter\r\n\x1A", "", 1, Enters(1)});
    EXPECT_EQ(s.messages(), c.messages) << c.line;
    EXPECT_EQ(s.ui().kept, c.kept) << c.line;
    // Of the three lines only the kind-1 line abandons its copy; after the other two the body line
    // is still written.
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), c.copy) << c.line;
  }
}

}  // namespace
}  // namespace xj
