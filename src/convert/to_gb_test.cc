// UTF-8 to the program's form: bytes written, line ends, errors, and the same result whatever
// the size of the pieces the input comes in.
#include "convert/to_gb.h"

#include <gtest/gtest.h>

#include <string_view>

#include "convert/testing/convert_testing.h"

namespace xj {
namespace {

using std::string_view_literals::operator""sv;

// Runs UTF-8 texts through RunToGb and compares the bytes, the error's place and the warnings with
// tables of cases. The tables for output and errors are repeated for the piece sizes in
// kChunkSizes, so held CRs and cut-off characters have to give the same result wherever a piece
// ends. Master and data files are both covered, as they take different paths in the converter.
constexpr FileKind kMaster = FileKind::kMaster;
constexpr FileKind kData = FileKind::kData;

// Compares whole outputs, so a lost or doubled CR at a piece border shows: a CR CR LF cut after
// its first CR still has to come out as one soft end.
TEST(ToGb, WritesTheProgramsFormInPiecesOfAnySize) {
  struct Case {
    std::string_view name;
    FileKind kind;
    std::string_view utf8;
    // A literal is split where a hex digit follows an escape: "\x40A" would be read as one longer
    // escape.
    std::string_view gb;
  } kCases[] = {
      {"symbol codes of rows 1 and 3, plain GB2312 otherwise", kMaster, "信，。\u3000A、！Ａ￥｝\n",
       "\xD0\xC5\x82\x4B\x81\x42\x81\x40"
       "A\x81\x41\x82\x40\x82\x60\x82\x43\x82\x9D\r\n\x1A"sv},
      {"a data file has no end mark", kData, "信，\n", "\xD0\xC5\x82\x4B\r\n"sv},
      {"CR LF in the input is one line end", kMaster, "a\r\nb\r\n", "a\r\nb\r\n\x1A"sv},
      {"a paragraph after a re-flow mark ends soft up to its last line", kMaster,
       "@R\none\ntwo\nthree\n\nafter\n", "@R\r\none\r\r\ntwo\r\r\nthree\r\n\r\nafter\r\n\x1A"sv},
      {"a paragraph at the end of the file ends hard; the last line gets a line end", kMaster,
       "@r\none\ntwo", "@r\r\none\r\r\ntwo\r\n\x1A"sv},
      {"a re-flow mark ends the paragraph before it", kMaster, "@R\none\n@R\ntwo\nthree\n",
       "@R\r\none\r\n@R\r\ntwo\r\r\nthree\r\n\x1A"sv},
      {"declaration lines and other @ lines stay in the paragraph", kMaster,
       "@R\none\n@3 N,Z\n@\n@x\ntwo\n", "@R\r\none\r\r\n@3 N,Z\r\r\n@\r\r\n@x\r\r\ntwo\r\n\x1A"sv},
      {"a mark followed by an empty line makes an empty paragraph", kMaster, "@R\n\nx\ny\n",
       "@R\r\n\r\nx\r\ny\r\n\x1A"sv},
      {"a CR CR LF in the input stays soft outside a paragraph", kMaster, "a\r\r\nb\n",
       "a\r\r\nb\r\n\x1A"sv},
      {"a data file keeps CR CR LF, ignores marks, adds no line end", kData, "@R\na\r\r\nb\nc,d",
       "@R\r\na\r\r\nb\r\nc,d"sv},
      {"the byte-order mark is dropped", kMaster, "\xEF\xBB\xBF信\n", "\xD0\xC5\r\n\x1A"sv},
      {"a CR that begins no line end is an ordinary byte", kMaster, "a\rb\r\r\r\nc\n",
       "a\rb\r\r\r\nc\r\n\x1A"sv},
      {"a CR at the end of a master file is its last line end", kMaster, "a\r", "a\r\n\x1A"sv},
      {"two CRs at the end of a master file are a soft line end", kMaster, "a\r\r",
       "a\r\r\n\x1A"sv},
      {"a CR at the end of a data file is data", kData, "a\r", "a\r"sv},
      {"an empty master file is only the end mark", kMaster, "", "\x1A"sv},
      {"an empty data file stays empty", kData, "", ""sv},
      {"U+001A is data in a data file", kData, "a\x1A\n", "a\x1A\r\n"sv},
      {"private-use U+E0xx are print-control pairs", kData, "\uE003x\uE003\uE0FF",
       "\xFF\x03x\xFF\x03\xFF\xFF"sv},
      {"the usual dash and middle dot take GB2312's codes", kData, "——·―",
       "\x81\x49\x81\x49\x81\x43\x81\x49"sv},
  };
  for (const Case& c : kCases) {
    for (size_t chunk : kChunkSizes) {
      Converted result = RunToGb(c.utf8, c.kind, chunk);
      // Stops at the first refused case and prints the converter's message, since its output would
      // be incomplete.
      ASSERT_TRUE(result.ok) << c.name << ": " << result.error.message;
      EXPECT_EQ(result.output, c.gb) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(ToGb, NamesTheLineColumnAndCharacterThatCannotBeWritten) {
  struct Case {
    std::string_view name;
    FileKind kind;
    std::string_view utf8;
    int64_t line;
    int64_t column;
    int64_t offset;
    // 0 where the bytes form no character.
    char32_t character;
    std::string_view message;
  } kCases[] = {
      {"an emoji", kMaster, "ab\n信😀\n", 2, 2, 6, U'😀', "'😀' (U+1F600) is not in GB2312"},
      {"a character outside GB2312 after the byte-order mark", kData, "\xEF\xBB\xBFx\u00A0", 1, 2,
       4, U'\u00A0', "U+00A0"},
      {"the euro sign after CR LF line ends", kData, "\r\n\r\nx€", 3, 2, 5, U'€', "U+20AC"},
      {"bytes that are not UTF-8", kMaster,
       "a\xFF"
       "b",
       1, 2, 1, 0, "not UTF-8"},
      {"a UTF-8 sequence cut off at the end", kMaster, "a\xE4\xBF", 1, 2, 1, 0, "not UTF-8"},
      {"the end mark in a master file", kMaster, "ab\x1A\ncd\n", 1, 3, 2, 0x1A, "end mark"},
  };
  for (const Case& c : kCases) {
    for (size_t chunk : kChunkSizes) {
      Converted result = RunToGb(c.utf8, c.kind, chunk);
      ASSERT_FALSE(result.ok) << c.name;
      EXPECT_EQ(result.error.line, c.line) << c.name << ", chunk " << chunk;
      EXPECT_EQ(result.error.column, c.column) << c.name << ", chunk " << chunk;
      EXPECT_EQ(result.error.offset, c.offset) << c.name << ", chunk " << chunk;
      EXPECT_EQ(result.error.character, c.character) << c.name;
      // The expected text is a part of the message, so the rest of the wording may change.
      EXPECT_NE(result.error.message.find(c.message), std::string::npos) << result.error.message;
    }
  }
}

TEST(ToGb, WarnsThatADataFileEndingInTheEndMarkEndsInData) {
  struct Case {
    std::string_view name;
    std::string_view utf8;
    int64_t line;  // of the one warning; 0 for none
  } kCases[] = {
      {"after the last record", "Wang\n\x1A", 2},
      {"in the last field", "a\nb\x1A", 2},
      {"inside the file only", "a\x1A\nb\n", 0},
  };
  for (const Case& c : kCases) {
    // One byte per piece, so the last character has to be remembered from one Feed to the next.
    Converted result = RunToGb(c.utf8, kData, 1);
    ASSERT_TRUE(result.ok) << c.name;
    EXPECT_EQ(result.output.back(), c.utf8.back() == '\n' ? '\n' : '\x1A') << c.name;
    if (c.line == 0) {
      EXPECT_TRUE(result.warnings.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(result.warnings.size(), 1u) << c.name;
    EXPECT_EQ(result.warnings[0].line, c.line) << c.name;
    EXPECT_NE(result.warnings[0].message.find("last field"), std::string::npos) << c.name;
  }
}

TEST(ToGb, WarnsWhenABlankLineDoesNotEndAParagraph) {
  Converted result = RunToGb("@R\none\n  \ntwo\n\nthree\n \n", kMaster);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.output, "@R\r\none\r\r\n  \r\r\ntwo\r\n\r\nthree\r\n \r\n\x1A");
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].line, 3);
}

}  // namespace
}  // namespace xj
