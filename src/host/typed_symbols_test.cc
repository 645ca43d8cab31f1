// Full-width punctuation typed at the keyboard reaches the program in its own symbol codes, so that
// the line-break rules of the re-flow know it: through key scripts, through the terminal's key
// decoder, and through a whole copy of the example letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/testing/session_copies.h"
#include "host/headless_session.h"
#include "host/terminal_keys.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

using testing_support::CopyFileText;
using testing_support::DialogRun;
using testing_support::RunCopies;

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::filesystem::path(XJ_SOURCE_DIR) / "examples" / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a copy's text, split at CR LF and CR CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(start, cut - start));
    start = end + 2;
  }
  return lines;
}

struct TypedSymbol {
  char32_t typed;
  uint16_t code;  // the program's symbol code
};
constexpr TypedSymbol kSymbols[] = {
    {U'，', 0x824B},
    {U'。', 0x8142},
    {U'）', 0x8248},
    {U'（', 0x8247},
    {U'、', 0x8141},
    {U'\u3000', 0x8140},
    {U'Ａ', 0x8260},
    // The dash and the middle dot as input methods type them (U+2014, U+00B7) and as the table
    // spells them (U+2015, U+30FB), as the converter takes them from a file.
    {U'\u2014', 0x8149},
    {U'\u2015', 0x8149},
    {U'\u00B7', 0x8143},
    {U'\u30FB', 0x8143},
};

TEST(TypedSymbols, KeyScriptsTypeTheProgramsSymbolCodes) {
  Gb2312 gb;
  for (const TypedSymbol& s : kSymbols) {
    std::string script;
    AppendUtf8(&script, s.typed);
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb, &keys, &error)) << error;
    std::vector<ScriptKey> expected = {{static_cast<uint16_t>(s.code >> 8), 0, false},
                                       {static_cast<uint16_t>(s.code & 0xFF), 0, false}};
    EXPECT_EQ(keys, expected) << script;
  }
}

// Feeds a character to the decoder as the terminal sends it, in UTF-8; the last result.
DecodeResult FeedUtf8(TerminalKeyDecoder& d, char32_t ch) {
  std::string bytes;
  AppendUtf8(&bytes, ch);
  DecodeResult result = DecodeResult::kIgnored;
  for (char b : bytes) result = d.Feed(static_cast<uint8_t>(b));
  return result;
}

TEST(TypedSymbols, TheTerminalTypesTheProgramsSymbolCodes) {
  Gb2312 gb;
  for (const TypedSymbol& s : kSymbols) {
    TerminalKeyDecoder d(gb);
    ASSERT_EQ(FeedUtf8(d, s.typed), DecodeResult::kKeys);
    std::vector<TerminalKey> expected = {{static_cast<uint16_t>(s.code >> 8), 0},
                                         {static_cast<uint16_t>(s.code & 0xFF), 0}};
    EXPECT_EQ(std::vector<TerminalKey>(d.keys().begin(), d.keys().end()), expected);
  }
  // Characters outside rows 1 and 3 keep their GB2312 pair.
  TerminalKeyDecoder d(gb);
  FeedUtf8(d, U'信');
  EXPECT_EQ(std::vector<TerminalKey>(d.keys().begin(), d.keys().end()),
            (std::vector<TerminalKey>{{0xD0, 0}, {0xC5, 0}}));
}

TEST(TypedSymbols, ATypedAnswerKeepsItsMarksInTheCopy) {
  HeadlessSession s;
  DialogRun run;
  run.master = "@2 A\r\n[^A^]\r\n\x1A";
  run.after = "好。（对）<Enter>";
  SessionResult r = RunCopies(s, run);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_EQ(CopyFileText(s, "LETTER.001"),
            "[" + s.Gb("好") + "\x81\x42\x82\x47" + s.Gb("对") + "\x82\x48]\r\n");
}

TEST(TypedSymbols, ATypedCommaDoesNotBeginAReflowedLine) {
  std::string master = ReadExample("LETTER.TXT");
  std::string data = ReadExample("ADDRESS.DAT");
  ASSERT_FALSE(master.empty());
  HeadlessSession s;
  s.WriteFile("LETTER.TXT", master);
  s.WriteFile("ADDRESS.DAT", data);
  SessionResult r = s.Run(
      "LETTER.TXT<Enter>yADDRESS.DAT<Enter>1<Enter>a二零二七年一月八日上午九点半，星期五<Enter>");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  std::string copy = CopyFileText(s, "LETTER.001");
  const std::string answer = s.Gb("二零二七年一月八日上午九点半") + "\x82\x4B" + s.Gb("星期五");
  std::string joined;
  for (const std::string& line : Lines(copy)) {
    EXPECT_FALSE(line.starts_with("\x82\x4B")) << "a line begins with the comma";
    joined += line;
  }
  std::erase(joined, '\0');
  EXPECT_NE(joined.find(answer), std::string::npos) << "the answer, its comma in the symbol code";
}

}  // namespace
}  // namespace xj
