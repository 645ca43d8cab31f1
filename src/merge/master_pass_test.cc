// The master-file pass through whole copies: master file in, copy file out.
#include "merge/master_pass.h"

#include <gtest/gtest.h>

#include "merge/testing/engine_run.h"

namespace xj {
namespace {

// The two body lines make 34 bytes, so 222 bytes of 0x1A fill the file up to 256; comparing the
// whole file checks that padding too.
TEST(MasterPass, DeclarationAndReferenceGiveThe256ByteCopy) {
  EngineRun s;
  s.Run({"@3 NAME,ZHANG\r\nDear ^NAME^, hello.\r\nSecond line.\r\n\x1A", "", 1, ""});
  std::optional<std::string> copy = s.ReadFile("LETTER.001");
  ASSERT_TRUE(copy.has_value());
  std::string expected = "Dear ZHANG, hello.\r\nSecond line.\r\n";
  expected.resize(256, '\x1A');
  EXPECT_EQ(*copy, expected);
  EXPECT_TRUE(s.messages().empty());
}

// An undeclared or empty name comes out with its carets, so each case checks the messages as well
// as the text. A name still open when the file ends leaves no caret, name or line end: "abc ^N"
// gives "abc " and message 11. The first reference to C is looked up before the declaration line
// is read, so only the second finds a value.
TEST(MasterPass, BodyLinesAndReferences) {
  struct Case {
    std::string_view name;
    // A master with NUL bytes needs its length given, as the literal would otherwise end at the
    // first NUL: 3 NULs, 8 letters, CR LF and the end mark make 14 bytes.
    std::string master;
    std::string body;  // the copy's text before the closing 0x1A bytes
    std::vector<int> messages;
  } cases[] = {
      {"two references and a hyphen",
       "@3 A,x\r\n@3 B,yy\r\n^A^^A^ ^A^-^B^\r\n\x1A",
       "xx x-yy\r\n",
       {}},
      {"a name across a line end", "@3 AB,joined\r\n^A\r\nB^ end\r\n\x1A", "joined end\r\n", {}},
      {"@ with another byte is body",
       "@9 nine\r\n@ blank\r\n@\r\n\x1A",
       "@9 nine\r\n@ blank\r\n@\r\n",
       {}},
      {"a declaration counts from where it stands",
       "^C^\r\n@3 C,c\r\n^C^\r\n\x1A",
       "^C^\r\nc\r\n",
       {kUndeclaredVariable}},
      {"soft line ends are kept", "one\r\r\ntwo\r\n\x1A", "one\r\r\ntwo\r\n", {}},
      {"leading NUL bytes are kept",
       std::string("\0\0\0indented\r\n\x1A", 14),
       std::string("\0\0\0indented\r\n", 13),
       {}},
      {"text after the last line end is not copied", "kept\r\ndropped\x1A", "kept\r\n", {}},
      {"an empty name keeps both carets", "a^^b\r\n\x1A", "a^^b\r\n", {kBadVariableName}},
      {"an undeclared name is copied", "x^NOPE^y\r\n\x1A", "x^NOPE^y\r\n", {kUndeclaredVariable}},
      {"the file ends inside a name", "@3 N,v\r\nabc ^N\r\n\x1A", "abc ", {kBadVariableName}},
      {"a CR or LF alone is text", "a\rb\nc\r\n\x1A", "a\rb\nc\r\n", {}},
      {"a master without end mark keeps its last line", "first\r\nlast", "first\r\nlast\r\n", {}},
      {"a master without end mark ends inside a name",
       "@3 N,v\r\nabc ^N\r\n",
       "abc ",
       {kBadVariableName}},
      {"a master without end mark ends inside a name on its last line",
       "@3 N,v\r\nabc ^N",
       "abc ",
       {kBadVariableName}},
      {"header lines never reach the copy", "@R\r\n@3 X,1\r\n^X^\r\n\x1A", "1\r\n", {}},
      {"a reference in a Chinese line",
       "@3 \xD0\xD5,\xD5\xC5\r\n\xC4\xFA^\xD0\xD5^\x82\x4B\r\n\x1A",
       "\xC4\xFA\xD5\xC5\x82\x4B\r\n",
       {}},
  };
  for (const Case& c : cases) {
    EngineRun s;
    s.Run({c.master, "", 1, Enters(4)});
    std::optional<std::string> copy = s.ReadFile("LETTER.001");
    ASSERT_TRUE(copy.has_value()) << c.name;
    bool ok = false;
    EXPECT_EQ(CopyText(*copy, &ok), c.body) << c.name;
    EXPECT_TRUE(ok) << c.name << ": the copy is not whole blocks ending in 0x1A";
    EXPECT_EQ(s.messages(), c.messages) << c.name;
  }
}

// In B0 B1 B2 CR LF the CR belongs to the pair B2 CR, so no line ends there, the @3 in mid-line is
// copied as text, and V stays undeclared. In B0 CR CR LF the pair takes the first CR and leaves CR
// LF, a hard end, so the declaration counts. After 81 the first caret is a second byte, and the
// reference opens at the next caret.
TEST(MasterPass, TheSecondByteOfAPairIsNeverALineEndAnEndMarkOrACaret) {
  // A high byte takes the next byte along whatever it is, so a run of high bytes pairs up from
  // its start: after an odd run the next byte belongs to the last pair, after an even one it does
  // not. What a line end would change shows in the declaration after it.
  struct Case {
    std::string_view name;
    std::string master;
    std::string body;
    std::vector<int> messages;
  } cases[] = {
      {"CR after an odd run of high bytes",
       "\xB0\xB1\xB2\r\n@3 V,v\r\n^V^\r\n\x1A",
       "\xB0\xB1\xB2\r\n@3 V,v\r\n^V^\r\n",
       {kUndeclaredVariable}},
      {"CR after an even run of high bytes",
       "\xB0\xB1\r\n@3 V,v\r\n^V^\r\n\x1A",
       "\xB0\xB1\r\nv\r\n",
       {}},
      {"CR CR LF after an odd run", "a\xB0\r\r\n@3 V,v\r\n^V^\r\n\x1A", "a\xB0\r\r\nv\r\n", {}},
      {"end mark after a high byte",
       "ab\xB2\x1A"
       "cd\r\n\x1A",
       "ab\xB2\x1A"
       "cd\r\n",
       {}},
      {"caret after a high byte", "@3 V,v\r\n\x81^V^V^\r\n\x1A", "\x81^Vv\r\n", {}},
      {"caret after a pair", "@3 V,v\r\n\xB0\xB1^V^\r\n\x1A", "\xB0\xB1v\r\n", {}},
  };
  for (const Case& c : cases) {
    EngineRun s;
    s.Run({c.master, "", 1, Enters(4)});
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), c.body) << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
  }
}

TEST(MasterPass, NamesAreCutTo40BytesOnBothSides) {
  std::string name41 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmno";  // 41 bytes
  ASSERT_EQ(name41.size(), 41u);
  EngineRun s;
  s.Run({"@3 " + name41 + ",found\r\n[^" + name41 + "^]\r\n\x1A", "", 1, Enters(4)});
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "[found]\r\n");
  // One message comes from the declaration and one from the reference; the lookup succeeds because
  // both sides keep the same 40 bytes.
  EXPECT_EQ(s.messages(), (std::vector<int>{kBadVariableName, kBadVariableName}));

  // The 40-byte cut falls inside a two-byte character: both sides keep its first byte only.
  std::string chinese = std::string(39, 'x') + "\xD0\xD5";
  // 39 letters and D0 D5 make 41 bytes, so CollectName keeps 40 and drops D5. A declaration that
  // dropped the whole character would store 39 bytes, and the lookup would miss.
  EngineRun t;
  t.Run({"@3 " + chinese + ",cut\r\n^" + chinese + "^\r\n\x1A", "", 1, Enters(4)});
  EXPECT_EQ(CopyFileText(t, "LETTER.001"), "cut\r\n");
}

TEST(MasterPass, LongLinesKeepEveryByte) {
  std::string line;
  for (int i = 0; i < 3000; ++i) line.push_back(static_cast<char>('a' + i % 26));
  line.insert(1500, "^V^");
  std::string expected = line;
  expected.replace(1500, 3, "value");
  EngineRun s;
  s.Run({"@3 V,value\r\n" + line + "\r\nnext\r\n\x1A", "", 1, ""});
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), expected + "\r\nnext\r\n");

  // Pairs after one byte: the line buffer's end falls between two pairs, not inside one.
  std::string chinese = "a";
  // One byte and 511 pairs make 1,023, so the 1,024th byte is the first half of a pair, and that
  // pair has to go whole into one part of the line.
  for (int i = 0; i < 1500; ++i) chinese += i % 2 ? "\xB0\xA1" : "\xC4\xFA";
  EngineRun t;
  t.Run({chinese + "\r\nnext\r\n\x1A", "", 1, ""});
  EXPECT_EQ(CopyFileText(t, "LETTER.001"), chinese + "\r\nnext\r\n");
}

TEST(MasterPass, AListOfNamesLongerThanTheLineBufferDeclaresEveryName) {
  // 90 names of 23 or 24 bytes make a kind-1 line of over 2,000 bytes; some names are Chinese,
  // so that a cut between their bytes would show.
  std::string declaration = "@1 ";
  std::string body;
  std::string record;
  std::string expected;
  // Names 0 to 9 have 23 bytes and the other 80 have 24; with 89 commas and the 3 opening bytes
  // that makes 2,242. This is more than two line buffers, so the list is cut at least twice, and
  // each rest must go on as a declaration.
  for (int i = 0; i < 90; ++i) {
    std::string name = (i % 3 == 0 ? std::string("\xD0\xD5\xC3\xFB") : std::string("name")) +
                       std::string(18, 'x') + std::to_string(i);
    declaration += (i ? "," : "") + name;
    body += "^" + name + "^ ";
    record += (i ? "," : "") + std::string("v") + std::to_string(i);
    expected += "v" + std::to_string(i) + " ";
  }
  ASSERT_GT(declaration.size(), 2048u);
  EngineRun s;
  s.Run({declaration + "\r\n" + body + "\r\n\x1A", record + "\r\n", 1, ""});
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), expected + "\r\n");
  EXPECT_EQ(s.messages(), std::vector<int>{});
}

// The constant is cut to 100 bytes with message 4, and the rest of its line brings message 11. The
// long x name offers no comma within the buffer to cut at, so V is skipped with the rest: message
// 11 comes for the name over 40 bytes and for the rest, then message 3 for the reference to V.
TEST(MasterPass, TheRestOfADeclarationBeyondTheLineBufferIsSkippedWithMessage11) {
  struct Case {
    std::string_view name;
    std::string declaration;
    std::string copy;
    std::vector<int> messages;
  } cases[] = {
      {"a constant",
       "@3 V," + std::string(1100, 'c'),
       "[" + std::string(100, 'c') + "]",
       {kValueTooLong, kBadVariableName}},
      {"one kind-1 name without a comma in the buffer",
       "@1 " + std::string(1100, 'x') + ",V",
       "[^V^]",
       {kBadVariableName, kBadVariableName, kUndeclaredVariable}},
  };
  for (const Case& c : cases) {
    EngineRun s;
    s.Run({c.declaration + "\r\n[^V^]\r\nnext\r\n\x1A", "d1,d2\r\n", 1, Enters(3)});
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), c.copy + "\r\nnext\r\n") << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
  }
}

TEST(MasterPass, MasterFilesLargerThanTheBuffer) {
  std::string master;
  std::string body;
  for (int i = 0; i < 2600; ++i) {
    std::string l = "line " + std::to_string(i) + " ^N^ " + std::string(i % 7, '\xB0') + "\r\n";
    // Even lengths after the 8-byte declaration line start every line at an even offset. A run of
    // 1, 3 or 5 bytes of B0 takes the CR into its last pair, so that line runs on into the next;
    // the expected text is the same either way.
    if (l.size() % 2) l.insert(0, " ");
    master += l;
  }
  master = "@3 N,n\r\n" + master + "\x1A";
  ASSERT_GT(master.size(), 19456u * 2);
  EngineRun s;
  s.Run({master, "", 1, ""});
  std::string expected = master.substr(8, master.size() - 9);
  size_t at;
  while ((at = expected.find("^N^")) != std::string::npos) expected.replace(at, 3, "n");
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), expected);
}

TEST(MasterPass, ACopyOfExactly9216BytesBeforeItsClosingBytes) {
  // 9,216 bytes of text fill the output buffer exactly; the closing bytes follow in a new block.
  std::string body;
  while (body.size() + 66 <= 9216) body += std::string(64, 'q') + "\r\n";
  // 139 lines of 66 bytes make 9,174, which leaves 42: 40 letters and CR LF. The remainder must be
  // at least 2, as the unsigned subtraction would wrap.
  body += std::string(9216 - body.size() - 2, 'r') + "\r\n";
  ASSERT_EQ(body.size(), 9216u);
  EngineRun s;
  s.Run({body + "\x1A", "", 1, ""});
  std::optional<std::string> copy = s.ReadFile("LETTER.001");
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->size(), 9216u + 128);
  EXPECT_EQ(copy->substr(0, 9216), body);
}

TEST(MasterPass, AKind1DeclarationWithoutDataFileAbandonsTheCopy) {
  EngineRun s;
  s.Run({"text\r\n@1 NAME\r\nmore\r\n\x1A", "", 2, Enters(2)});
  EXPECT_FALSE(s.ReadFile("LETTER.001").has_value()) << "the unfinished copy is deleted";
  // Two copies are asked for, and the second would meet the same declaration, so a single message
  // shows that the run stopped at the first.
  EXPECT_EQ(s.messages(), (std::vector<int>{kNoDataFile}));
  EXPECT_FALSE(s.ReadFile("LETTER.002").has_value()) << "the run ends: no further copy";
}

}  // namespace
}  // namespace xj
