// Converting to the program's form and back, in both orders.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "convert/testing/convert_testing.h"

namespace xj {
namespace {

using std::string_view_literals::operator""sv;

// A letter as a user writes it: a declaration, a re-flow paragraph, plain lines, full-width
// punctuation of both rows, ASCII, and an explicit soft line end outside a paragraph.
constexpr std::string_view kLetter =
    "@3 NAME,张先生\n"
    "^NAME^：\n"
    "\n"
    "@R\n"
    "\u3000\u3000您好！来信收到，谢谢。我们将于“五月”\n"
    "召开会议（地点：北京），请准时参加；\n"
    "费用约￥100元、Ａ级。\n"
    "\n"
    "Best regards, Wang\r\r\n"
    "2024年5月1日\n";

TEST(RoundTrip, ALetterComesBackUnchanged) {
  Converted gb = RunToGb(kLetter, FileKind::kMaster);
  ASSERT_TRUE(gb.ok) << gb.error.message;
  // Hand-checked bytes: ， 0x824B, 。 0x8142, the full-width blank 0x8140, soft line ends
  // inside the paragraph and a hard one on its last line, the end mark.
  EXPECT_NE(gb.output.find("\x81\x40\x81\x40\xC4\xFA\xBA\xC3\x82\x40"sv), std::string::npos);
  EXPECT_NE(gb.output.find("\xCA\xD5\xB5\xBD\x82\x4B\xD0\xBB\xD0\xBB\x81\x42"sv),
            std::string::npos);
  EXPECT_NE(gb.output.find("\x81\x50\r\r\n"sv), std::string::npos);  // ” then soft
  EXPECT_NE(gb.output.find("\x82\x5A\r\r\n"sv), std::string::npos);  // ； then soft
  EXPECT_NE(gb.output.find("\x82\x60\xBC\xB6\x81\x42\r\n\r\n"sv), std::string::npos);
  EXPECT_NE(gb.output.find("Wang\r\r\n"sv), std::string::npos);
  EXPECT_EQ(gb.output.substr(gb.output.size() - 3), "\r\n\x1A"sv);
  EXPECT_EQ(gb.output.find('\n'), gb.output.find("\r\n") + 1) << "first line end is CR LF";

  for (size_t chunk : kChunkSizes) {
    Converted back = RunToUtf8(gb.output, FileKind::kMaster, chunk);
    ASSERT_TRUE(back.ok) << back.error.message;
    EXPECT_EQ(back.output, kLetter) << "chunk " << chunk;
    EXPECT_TRUE(back.warnings.empty());
    // Read as any file, only the explicit soft end outside the paragraph is lost.
    Converted plain = RunToUtf8(gb.output, FileKind::kAny, chunk);
    std::string expected(kLetter);
    expected.replace(expected.find("Wang\r\r\n"), 7, "Wang\n");
    EXPECT_EQ(plain.output, expected) << "chunk " << chunk;
  }
}

TEST(RoundTrip, FilesOfTheProgramComeBackByteForByte) {
  struct Case {
    std::string_view name;
    FileKind kind;
    std::string_view gb;
  } kCases[] = {
      {"a master file with soft ends inside and outside paragraphs", FileKind::kMaster,
       "@R\r\none \r\r\ntwo\r\r\nthree\r\n\r\nfour\r\r\nfive\r\n@r\r\nsix\r\r\n\r\n\x1A"sv},
      {"a master file with a CR of its own, print-control pairs and row-1 symbols",
       FileKind::kMaster, "a\rb\r\r\r\n\xFF\x03x\xFF\x03\x81\x40\x81\x9E\x82\x9E\r\n\x1A"sv},
      {"a master file of only the end mark", FileKind::kMaster, "\x1A"sv},
      {"a data file with quoted line ends, CR CR LF and a 0x1A inside", FileKind::kData,
       "'two\r\nlines',z\r\nWang,\x1A\r\nx\r\r\ny"sv},
      {"a data file that ends in 0x1A", FileKind::kData, "Wang\r\n\x1A"sv},
      {"a data file whose last field ends in 0x1A", FileKind::kData, "a,b\x1A"sv},
  };
  for (const Case& c : kCases) {
    for (size_t chunk : kChunkSizes) {
      Converted utf8 = RunToUtf8(c.gb, c.kind, chunk);
      ASSERT_TRUE(utf8.ok) << c.name << ": " << utf8.error.message;
      EXPECT_TRUE(utf8.warnings.empty()) << c.name << ": " << utf8.warnings[0].message;
      Converted back = RunToGb(utf8.output, c.kind, chunk);
      ASSERT_TRUE(back.ok) << c.name << ": " << back.error.message;
      EXPECT_EQ(back.output, c.gb) << c.name << ", chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace xj
