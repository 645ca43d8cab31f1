// The layout of re-flow paragraphs in lines of a fixed width: the hand-made example letter from
// its paragraph written as one long line, lines outside paragraphs, and the program's own re-flow
// of a laid-out paragraph giving its lines back.
#include "convert/paragraph_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/testing/session_copies.h"
#include "convert/testing/convert_testing.h"
#include "host/headless_session.h"

namespace xj {
namespace {

using std::string_literals::operator""s;
using testing_support::CopyFileText;
using testing_support::DialogRun;
using testing_support::RunCopies;

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::filesystem::path(XJ_SOURCE_DIR) / "examples" / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Gb(std::string_view utf8) {
  Converted c = RunToGb(utf8, FileKind::kData);
  EXPECT_TRUE(c.ok) << utf8;
  return c.output;
}

// Lays out a master file of the program's form, `chunk` bytes at a time.
std::string LayOut(std::string_view master, int width, size_t chunk = 4096) {
  ParagraphLayout layout(width);
  std::string out;
  for (size_t at = 0; at < master.size(); at += chunk) layout.Feed(master.substr(at, chunk), &out);
  layout.Finish(&out);
  return out;
}

// The lines of a paragraph, split at CR CR LF and CR LF.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find("\r\n");
    if (end == std::string_view::npos) end = text.size();
    size_t cut = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(std::min(text.size(), end + 2));
  }
  return lines;
}

// A line's width as the program measures it: its bytes without the blanks at its end.
size_t Width(std::string_view line) {
  for (;;) {
    if (line.ends_with(' ')) {
      line.remove_suffix(1);
    } else if (line.size() >= 2 && line.ends_with("\x81\x40")) {
      line.remove_suffix(2);
    } else {
      return line.size();
    }
  }
}

// A line without the fillers that pad it to the width: those right before its blanks at the end.
std::string WithoutPadding(std::string line) {
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || (end >= 2 && line.substr(end - 2, 2) == "\x81\x40"))) {
    end -= line[end - 1] == ' ' ? 1 : 2;
  }
  size_t start = end;
  while (start > 0 && line[start - 1] == '\0') --start;
  return line.erase(start, end - start);
}

std::string TrimEnd(std::string line) {
  while (line.ends_with(' ')) line.pop_back();
  return line;
}

// A paragraph with what the line-break rules care about: full-width closing and opening marks,
// a Western sentence with its own marks, digits, and blanks.
constexpr std::string_view kParagraph =
    "　　您好！我们定于二零二七年一月八日上午九点半，星期五在北京召开“年会”（第3届），敬请光临。"
    "会议将讨论来年的工作计划，并安排各部门的交流活动；《会议手册》另寄。Please reply by Friday, "
    "January 8, to the office (room 12).";

// Widths of letters, from narrow to the screen's. At these the program's re-flow gives the laid-out
// lines back. It need not at every width: whether it extends a word before it cuts depends on
// the fillers of the line it is cutting, and a blank at a cut may end up on either line.
constexpr int kWidths[] = {12, 20, 31, 46, 60, 78};

TEST(ParagraphLayout, ALongLineBecomesTheExampleLetterAtItsWidth) {
  // The example letter as an editor would hold it: its re-flowed paragraph is one long line.
  constexpr std::string_view kLetter =
      "@1 NAME,CITY\n"
      "@3 SENDER,信件处理办公室\n"
      "@2 '请输入会议日期:'DATE\n"
      "^NAME^先生/女士：\n"
      "\n"
      "@R\n"
      "　　您好！我们定于^DATE^在^CITY^召开年会，敬请光临。会议将讨论来年的工作计划，并安排各部门的"
      "交流活动。\n"
      "\n"
      "　　此致\n"
      "敬礼\n"
      "　　　　　　　　　　　　　　　　^SENDER^\n";
  Converted master = RunToGb(kLetter, FileKind::kMaster);
  ASSERT_TRUE(master.ok);
  std::string hand_made = ReadExample("LETTER.TXT");
  ASSERT_FALSE(hand_made.empty());
  for (size_t chunk : kChunkSizes) EXPECT_EQ(LayOut(master.output, 46, chunk), hand_made);
}

TEST(ParagraphLayout, LinesOutsideParagraphsAndHeaderLinesKeepTheirBytes) {
  const std::string kLong = "aaaa bbbb cccc dddd";
  struct Case {
    std::string_view name;
    std::string master;
    std::string laid_out;
  } kCases[] = {
      {"no paragraph", kLong + "\r\n" + kLong + "\r\r\n\x1A",
       kLong + "\r\n" + kLong + "\r\r\n\x1A"},
      {"a paragraph in lines of 10", "@R\r\n" + kLong + "\r\n\x1A",
       "@R\r\naaaa bbbb\0 \r\r\ncccc dddd\r\n\x1A"s},
      {"soft lines are joined first", "@r\r\naaaa bb\r\r\nbb cccc dddd\r\nx\r\n\x1A",
       "@r\r\naaaa bbbb\0 \r\r\ncccc dddd\r\nx\r\n\x1A"s},
      {"a declaration inside goes before the text",
       "@R\r\naaaa bbbb\r\r\n@3 A,b\r\r\n cccc\r\n\x1A",
       "@R\r\n@3 A,b\r\r\naaaa bbbb\0 \r\r\ncccc\r\n\x1A"s},
      {"an indent counts in the width and starts every line", "@R\r\n\0\0"s + kLong + "\r\n\x1A",
       "@R\r\n\0\0aaaa\0\0\0\0 \r\r\n\0\0bbbb\0\0\0\0 \r\r\n\0\0cccc dddd\r\n\x1A"s},
      {"an empty soft line keeps its place", "@R\r\n" + kLong + "\r\r\n\r\r\nx\r\n\x1A",
       "@R\r\naaaa bbbb\0 \r\r\ncccc dddd\r\r\n\r\r\nx\r\n\x1A"s},
      {"a paragraph at the end mark ends soft", "@R\r\n" + kLong + "\r\r\n\x1A",
       "@R\r\naaaa bbbb\0 \r\r\ncccc dddd\r\r\n\x1A"s},
      {"what follows the end mark is kept", "a\r\n\x1A@R\r\n" + kLong + "\r\n",
       "a\r\n\x1A@R\r\n" + kLong + "\r\n"},
  };
  for (const Case& c : kCases) {
    for (size_t chunk : kChunkSizes) {
      EXPECT_EQ(LayOut(c.master, 10, chunk), c.laid_out) << c.name << ", chunk " << chunk;
    }
  }
}

// The program's own re-flow of the laid-out paragraph, in a copy whose values are as long as their
// references, gives the same lines (without the fillers that only widen short lines of the
// master), and every line of the master but the last is at least as wide as asked.
TEST(ParagraphLayout, TheProgramKeepsTheLaidOutLines) {
  std::string text = Gb(kParagraph);
  text.replace(text.find(Gb("北京")), 4, "^CITY^");
  text.replace(text.find("Friday"), 6, "^DATE^");
  for (int width : kWidths) {
    std::string laid_out = LayOut("@R\r\n" + text + "\r\n\x1A", width);
    std::vector<std::string> lines = Lines(laid_out.substr(4, laid_out.size() - 5));
    ASSERT_GE(lines.size(), 2u) << width;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_GE(Width(lines[i]), static_cast<size_t>(width)) << width << ": line " << i;
    }
    std::string joined;
    for (const std::string& line : lines) joined += line;
    std::erase(joined, '\0');
    EXPECT_EQ(joined, text) << width;

    HeadlessSession s;
    DialogRun run;
    run.master = "@3 CITY,^CITY^\r\n@3 DATE,^DATE^\r\n" + laid_out;
    RunCopies(s, run);
    EXPECT_TRUE(s.messages().empty()) << width;
    // After a line that ends exactly with a value the program drops the blanks that follow;
    // blanks at the ends of lines are compared without.
    std::vector<std::string> expected = LayOutParagraph(text, width, 0);
    for (std::string& line : expected) line = TrimEnd(WithoutPadding(line));
    std::vector<std::string> copy = Lines(CopyFileText(s, "LETTER.001"));
    for (std::string& line : copy) line = TrimEnd(line);
    EXPECT_EQ(copy, expected) << "width " << width;
  }
}

}  // namespace
}  // namespace xj
