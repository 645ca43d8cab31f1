// The program's files to UTF-8: characters, line ends, the end mark and padding, errors and
// warnings, in pieces of any size.
#include "convert/to_utf8.h"

#include <gtest/gtest.h>

#include <string_view>

#include "convert/testing/convert_testing.h"

namespace xj {
namespace {

using std::string_view_literals::operator""sv;

// Short names for the three file kinds, so that each case row shows its kind beside its bytes.
constexpr FileKind kMaster = FileKind::kMaster;
constexpr FileKind kData = FileKind::kData;
constexpr FileKind kAny = FileKind::kAny;

// Each case is a whole file with the exact text expected from it. In the first, 0x824B gives the
// full-width comma and 0x8140 the wide space U+3000, CR LF becomes LF and the closing 0x1A leaves
// nothing behind.
TEST(ToUtf8, ReadsTheProgramsFormInPiecesOfAnySize) {
  struct Case {
    std::string_view name;
    FileKind kind;
    // The inputs are sv literals, so a 0x00 inside counts as a byte: "\0\0ab\0c\r\n"sv is 8 bytes
    // long, where a plain C string would end before its first. A literal is split in two where a
    // hex escape is followed by a letter such as A or b, which the escape would otherwise take in
    // as another digit.
    std::string_view gb;
    std::string_view utf8;
  } kCases[] = {
      {"symbol codes and plain GB2312", kAny,
       "\xD0\xC5\x82\x4B\x81\x42\x81\x40"
       "A\x82\x9D\r\n\x1A"sv,
       "信，。\u3000A｝\n"},
      {"GB2312's own codes of row 1 read as the same symbols", kAny, "\xA1\xA3\xA3\xAC"sv, "。，"},
      {"indents and fillers become spaces", kAny, "\0\0ab\0c\r\n"sv, "  ab c\n"},
      {"both line ends become LF in any file", kAny, "a\r\r\nb\r\n"sv, "a\nb\n"},
      {"a data file keeps CR CR LF, which is data there", kData, "a\r\r\nb\r\n"sv, "a\r\r\nb\n"},
      {"a master file's soft end stays CR CR LF outside a paragraph", kMaster, "a\r\r\nb\r\n\x1A"sv,
       "a\r\r\nb\n"},
      {"a master file's paragraph comes out with LF", kMaster,
       "@R\r\none\r\r\ntwo\r\r\nthree\r\n\r\nx\r\n\x1A"sv, "@R\none\ntwo\nthree\n\nx\n"},
      {"a soft end on a paragraph's last line stays CR CR LF", kMaster,
       "@R\r\none\r\r\ntwo\r\r\n\r\n\x1A"sv, "@R\none\ntwo\r\r\n\n"},
      {"a master file ends at its first 0x1A", kMaster,
       "a\r\n\x1A\x1A"
       "b\r\n"sv,
       "a\n"},
      {"a 0x1A inside a line ends a master file too", kMaster,
       "a\r\nbc\x1A"
       "d\r\n"sv,
       "a\nbc"},
      {"only the trailing 0x1A bytes of a copy file go", kAny,
       "a\x1A"
       "b\r\n\x1A\x1A\x1A"sv,
       "a\x1A"
       "b\n"},
      {"a data file keeps its 0x1A bytes, also at its end", kData, "x,\x1A\r\n\x1A\x1A"sv,
       "x,\x1A\n\x1A\x1A"},
      {"a CR that begins no line end stays", kAny, "a\rb\r\n"sv, "a\rb\n"},
      {"a CR right before a soft end stays apart from it", kAny, "a\r\r\r\nb"sv, "a\r\r\r\nb"},
      {"... also inside a master file's paragraph", kMaster, "@R\r\na\r\r\r\nb\r\n\x1A"sv,
       "@R\na\r\r\r\nb\n"},
      {"print-control pairs become private-use characters", kAny, "\xFF\x03x\xFF\xFF\x0B"sv,
       "\uE003x\uE0FF\x0B"},
      {"a pair's second byte 0x1A is no end mark", kAny, "\xFF\x1A\x1A"sv, "\uE01A"},
  };
  for (const Case& c : kCases) {
    // A piece may end between the two bytes of a pair, inside CR CR LF or among 0x1A bytes, so the
    // converter has to carry what it holds back from one piece to the next. The output must not
    // depend on where the cuts fall.
    for (size_t chunk : kChunkSizes) {
      Converted result = RunToUtf8(c.gb, c.kind, chunk);
      ASSERT_TRUE(result.ok) << c.name << ": " << result.error.message;
      EXPECT_EQ(result.output, c.utf8) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(ToUtf8, GivesTheOffsetOfBytesThatAreNoCharacter) {
  struct Case {
    std::string_view gb;
    FileKind kind;
    int64_t offset;
    int64_t line;
    std::string_view message;
  } kCases[] = {
      {"ab\xB0\x1A"sv, kMaster, 2, 1, "0xB0 0x1A are not a GB2312 character"},
      {"\r\nab\x80\x40"sv, kAny, 4, 2, "0x80 0x40"},
      {"\x81\x7F"sv, kAny, 0, 1, "0x81 0x7F"},
      {"\xA2\xA1"sv, kData, 0, 1, "0xA2 0xA1"},
      {"a\r\n\xD0"sv, kAny, 3, 2, "0xD0 begins a character that the file does not finish"},
  };
  for (const Case& c : kCases) {
    for (size_t chunk : kChunkSizes) {
      Converted result = RunToUtf8(c.gb, c.kind, chunk);
      ASSERT_FALSE(result.ok) << c.message;
      EXPECT_EQ(result.error.offset, c.offset) << c.message << ", chunk " << chunk;
      EXPECT_EQ(result.error.line, c.line) << c.message;
      // The expected message is only a part of the whole one, so wording around the byte values
      // can change freely.
      EXPECT_NE(result.error.message.find(c.message), std::string::npos) << result.error.message;
    }
  }
}

TEST(ToUtf8, WarnsWhereConvertingBackChangesWhatTheMergeReads) {
  struct Case {
    std::string_view name;
    FileKind kind;
    std::string_view gb;
    // A case has one warning at most, so an input that gives two fails on the count.
    int64_t line;  // of the one warning; 0 for none
    // -1 marks a warning that is tied to a line and not to a byte. Otherwise it is the byte
    // itself: in "a\r\n\x1A\x1Ajunk" the second 0x1A does not count as text after the end, so the
    // offset is 5, that of the j.
    int64_t offset;
  } kCases[] = {
      {"a hard end inside a paragraph", kMaster, "@R\r\na\r\nb\r\n\x1A"sv, 2, -1},
      {"bytes after the end mark", kMaster, "a\r\n\x1A\x1Ajunk"sv, 2, 5},
      {"an LF without CR", kMaster, "a\nb\r\n\x1A"sv, 1, 1},
      {"an LF without CR in a data file", kData, "'a\nb'\r\n"sv, 1, 2},
      {"a last line without line end", kMaster, "a\r\nb\x1A"sv, 2, -1},
      {"0x00 bytes, warned about once", kData, "a\0b\r\n\0\0c\r\n"sv, 1, 1},
      {"an indent in a master file", kMaster, "a\r\n\0\0b\r\n\x1A"sv, 2, 3},
      {"nothing to warn about in any file", kAny, "@R\r\na\r\nb\nc"sv, 0, -1},
      {"nothing to warn about in a regular master file", kMaster,
       "@R\r\na\r\r\nb\r\n\r\nc\r\n\x1A\x1A"sv, 0, -1},
  };
  for (const Case& c : kCases) {
    Converted result = RunToUtf8(c.gb, c.kind, 2);
    ASSERT_TRUE(result.ok) << c.name;
    if (c.line == 0) {
      // The message reads the first warning, which is evaluated only when the check fails and
      // there is one.
      EXPECT_TRUE(result.warnings.empty()) << c.name << ": " << result.warnings[0].message;
      continue;
    }
    // Must stop the test on failure, as the next lines read the first element.
    ASSERT_EQ(result.warnings.size(), 1u) << c.name;
    EXPECT_EQ(result.warnings[0].line, c.line) << c.name;
    EXPECT_EQ(result.warnings[0].offset, c.offset) << c.name;
  }
}

}  // namespace
}  // namespace xj
