#include "text/line_break.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace xj {
namespace {

/// The bytes a character of the cases' spelling stands for.
struct Spelling {
  std::string_view glyph;
  std::string_view bytes;
};
constexpr Spelling kSpellings[] = {
    {"H", "\xB0\xA1"},                 // 啊, a plain GB2312 character
    {"。", "\x81\x42"},                // closing
    {"，", "\x82\x4B"},                // closing
    {"“", "\x81\x4F"},                 // opening
    {"□", "\x81\x40"},                 // full-width space
    {"♂", "\x81\x81"},                 // a symbol whose second byte is 0x81
    {"~", std::string_view("\0", 1)},  // filler
};

/// Turns the spelling of a case into bytes: the glyphs above, every other ASCII byte as itself.
std::string Spell(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    bool spelled = false;
    for (const Spelling& s : kSpellings) {
      if (text.substr(i).starts_with(s.glyph)) {
        bytes += s.bytes;
        i += s.glyph.size();
        spelled = true;
        break;
      }
    }
    if (!spelled) bytes += text[i++];
  }
  return bytes;
}

/// Writes bytes back in the cases' spelling, for readable failure messages.
std::string Unspell(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    bool spelled = false;
    for (const Spelling& s : kSpellings) {
      if (bytes.substr(i).starts_with(s.bytes)) {
        text += s.glyph;
        i += s.bytes.size();
        spelled = true;
        break;
      }
    }
    if (spelled) continue;
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b >= 0x20 && b < 0x7F) {
      text += bytes[i];
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += "<";
      text += kHex[b >> 4];
      text += kHex[b & 15];
      text += ">";
    }
    ++i;
  }
  return text;
}

constexpr uint8_t kGuard = 0xEE;
constexpr int kGuardBytes = 16;

/// A text in a buffer with exactly the room the search may use, guard bytes on both sides.
class Buffer {
 public:
  Buffer(std::string_view text, int width)
      : size_(static_cast<int>(text.size())), room_(std::max(width, 0)) {
    bytes_.assign(kGuardBytes + size_ + room_ + kGuardBytes, kGuard);
    std::copy(text.begin(), text.end(), bytes_.begin() + kGuardBytes);
  }
  uint8_t* text() { return bytes_.data() + kGuardBytes; }
  /// Whether the bytes before t[0] and behind t[E + W] are as they were.
  bool GuardsIntact() const {
    for (int i = 0; i < kGuardBytes; ++i) {
      if (bytes_[i] != kGuard || bytes_[bytes_.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }
  /// Bytes from index `from` to `to` of the text.
  std::string Slice(int from, int to) const {
    if (to < from) return {};
    auto begin = bytes_.begin() + kGuardBytes + from;
    return std::string(begin, begin + (to - from + 1));
  }

 private:
  int size_;
  int room_;
  std::vector<uint8_t> bytes_;
};

struct Cut {
  std::string line;
  std::string rest;
  LineBreak result;
  bool guards_intact = false;
};

Cut CutLine(std::string_view text, int width) {
  Buffer buffer(text, width);
  Cut cut;
  cut.result = FindLineBreak(buffer.text(), static_cast<int>(text.size()) - 1, width);
  cut.line = buffer.Slice(0, cut.result.lineEnd);
  cut.rest = buffer.Slice(cut.result.lineEnd + 1, cut.result.textEnd);
  cut.guards_intact = buffer.GuardsIntact();
  return cut;
}

struct Case {
  std::string_view text;
  int width;
  std::string_view line;
  std::string_view rest;
};

void ExpectCuts(const Case& c) {
  std::string text = Spell(c.text);
  Cut cut = CutLine(text, c.width);
  SCOPED_TRACE(std::string(c.text) + " at width " + std::to_string(c.width));
  EXPECT_EQ(Unspell(cut.line), c.line);
  EXPECT_EQ(Unspell(cut.rest), c.rest);
  EXPECT_EQ(cut.result.textEnd, static_cast<int>(cut.line.size() + cut.rest.size()) - 1);
  EXPECT_TRUE(cut.guards_intact);
}

// H is a GB2312 character, 。，“□ are the symbol codes, ~ is an inserted filler.
TEST(FindLineBreak, FollowsTheLineBreakingRules) {
  constexpr Case kCases[] = {
      // Wrapping at blanks; the blank at the break stays on the line and is not widened.
      {"The quick brown fox jumps", 10, "The ~quick ", "brown fox jumps"},
      {"The quick brown fox jumps", 15, "The quick brown ", "fox jumps"},
      {"The quick brown fox jumps", 16, "The ~quick brown ", "fox jumps"},
      {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij", "klmnopqrstuvwxyz"},
      {"abc defghijklmnopqrstuvwxyz", 10, "abc ", "defghijklmnopqrstuvwxyz"},
      {"ab   cd   ef gh", 8, "ab ~  cd   ", "ef gh"},
      {"   abc def", 6, "   abc ", "def"},
      // Two-byte text.
      {"HHHHHHHHHH", 10, "HHHHH", "HHHHH"},
      {"HHHHHHHHHH", 11, "HHHH~H", "HHHHH"},
      {"HH HHHHHH", 10, "HH ~HH", "HHHH"},
      // Closing marks stay with the character before them.
      {"HHHH。HHHHHH", 10, "HHHH。", "HHHHHH"},
      {"HHHHa。HHHHHHHHHH", 10, "HHHHa。", "HHHHHHHHHH"},
      {"HHHH，。HHHHHH", 10, "HHHH，", "。HHHHHH"},
      {"HHHHH,HHHHHH", 10, "HH~H~H", "H,HHHHHH"},
      {"HHHHH，。HHHH", 12, "H~~H~H~H", "H，。HHHH"},
      {"HHHHH，。HHHH", 14, "HHHHH，。", "HHHH"},
      // Opening marks go down to the next line.
      {"HHHH“HHHHHH", 10, "HH~H~H", "“HHHHHH"},
      {"HHH“HHHHH", 9, "H~~H~H", "“HHHHH"},
      {"abcd(efg", 5, "abcd(", "efg"},
      // Changes between one-byte and two-byte text.
      {"HHHabcHHHHH", 10, "HHH~abc", "HHHHH"},
      {"HHHabcdefghHHHHH", 10, "HHH", "abcdefghHHHHH"},
      {"abcdHH,xyzHHHHHH", 10, "abcd~~~~H", "H,xyzHHHHHH"},
      {"HHHHHH12,34HHH", 14, "HHHHHH", "12,34HHH"},
      // Full-width blanks after the break join the line.
      {"HHHHH□□HHH", 10, "HHHHH□□", "HHH"},
      {"HHHHa□□HHH", 10, "HHHH~a□□", "HHH"},
  };
  for (const Case& c : kCases) ExpectCuts(c);
}

TEST(FindLineBreak, TextAtMostOneByteOverTheWidthIsOneLine) {
  constexpr Case kCases[] = {
      {"abcdefgh,", 8, "abcdefgh,", ""},    // a closing mark that would begin a line
      {"aHHHH", 8, "aHHHH", ""},            // the width cuts the last character
      {"abcdefg“", 8, "abcdefg“", ""},      // an opening mark at the end
      {"abc defgh", 8, "abc defgh", ""},    // a word that would wrap
      {"HH", 8, "HH", ""},                  // shorter than the width
      {"abcdefgh,x", 8, "abcdefgh", ",x"},  // one byte more is cut
  };
  for (const Case& c : kCases) ExpectCuts(c);
}

TEST(FindLineBreak, NarrowWidthsTakeTheFirstCharacter) {
  constexpr Case kCases[] = {
      {"abc", 0, "a", "bc"}, {"abc", 1, "a", "bc"},     {"Habc", 0, "H", "abc"},
      {"HHH", 1, "H", "HH"}, {"。。H", 0, "。", "。H"}, {"，。H", 1, "，", "。H"},
      {"，H", 1, "，", "H"}, {"  ab", 0, "  ", "ab"},   {"□a", 1, "□", "a"},
  };
  for (const Case& c : kCases) ExpectCuts(c);
}

// A one-byte opening mark before a two-byte character goes down with it whether the width ends
// right after the mark or cuts the character behind it.
TEST(FindLineBreak, OneByteOpeningMarkBeforeTwoByteCharacterGoesDown) {
  constexpr Case kCases[] = {
      {"ab cd(HH", 6, "ab ~cd", "(HH"},   // the width ends after the mark
      {"ab cd(HH", 7, "ab ~~cd", "(HH"},  // the width cuts the H after the mark
      {"abc(HH", 5, "abc", "(HH"},        // from width 5 on
      {"ab(HH", 4, "ab(", "HH"},          // not below
  };
  for (const Case& c : kCases) ExpectCuts(c);
}

// Each mark rule at the narrowest width it applies to, and one below.
TEST(FindLineBreak, MarkRulesStartAtTheirWidths) {
  constexpr Case kCases[] = {
      // Two closing marks after the line take the line's last character from width 12 on.
      {"aHHHH，。HH", 11, "aHHHH，", "。HH"},
      {"abHHHH，。HH", 12, "ab~~~~HHH", "H，。HH"},
      // One closing mark after the line takes the line's last character from width 6 on.
      {"abcde，x", 5, "abcde", "，x"},
      {"abcdef，x", 6, "abcde", "f，x"},
      // An opening mark at the line's end goes down from width 6 on.
      {"abc“H", 5, "abc“", "H"},
      {"abcd“H", 6, "abcd", "“H"},
      // Where the width cuts a character: two closing marks take the one before them, and an
      // opening mark before the cut character goes down, from width 9 on.
      {"abcdeH，。H", 8, "abcde~H", "，。H"},
      {"abcdefH，。H", 9, "abcdef", "H，。H"},
      {"abcde“HH", 8, "abcde~“", "HH"},
      {"abcdef“HH", 9, "abcdef", "“HH"},
      // A one-byte closing mark after a two-byte character takes it down from width 9 on, and
      // only when four bytes or more stay on the line.
      {"abcdH,xyz", 8, "abcd~~H", ",xyz"},
      {"abcdH,wxyz", 9, "abcd", "H,wxyz"},
      {"abH,wxyzuv", 9, "ab~~~~~H", ",wxyzuv"},
      {"abcH,wxyzu", 9, "abc", "H,wxyzu"},
  };
  for (const Case& c : kCases) ExpectCuts(c);
}

TEST(FindLineBreak, FillersGoRoundTheScriptChanges) {
  ExpectCuts({"aHHb“HHH", 9, "a~~HH~b", "“HHH"});
}

// The blanks after the break join the line, but the text's last byte stays behind.
TEST(FindLineBreak, LastByteOfTheTextIsNotAbsorbed) {
  ExpectCuts({"abcdefgh  ", 8, "abcdefgh ", " "});
}

// ♂ is coded 0x81 0x81: its second byte and the letter behind it must not be taken for one of
// the marks 0x814F (“) or 0x8140 (□).
TEST(FindLineBreak, MarksAreReadOnlyWhereCharactersStart) {
  constexpr Case kCases[] = {
      {"abcde♂OHHH", 9, "abcde~♂O", "HHH"},  // the width cuts the H after O
      {"abcdef♂OHH", 9, "abcdef♂O", "HH"},   // the width ends after O
      {"abcdef♂@xyz", 9, "abcdef~♂", "@xyz"},
  };
  for (const Case& c : kCases) ExpectCuts(c);
}

/// Texts of ASCII words, GB2312 characters, symbol codes, blanks and marks.
std::string RandomText(std::mt19937& rng) {
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  static constexpr std::string_view kMarks = "&.,?!:;%)>]}([<\\${\"'-";
  static constexpr std::string_view kLetters = "abcdefxyzABCDOSUGPTV@KMZ^|";
  std::string text;
  int length = 1 + pick(120);
  while (static_cast<int>(text.size()) < length) {
    switch (pick(8)) {
      case 0:
      case 1:
        for (int n = 1 + pick(9); n > 0; --n) text += kLetters[pick(kLetters.size())];
        break;
      case 2:
        for (int n = 1 + pick(6); n > 0; --n) {
          text += static_cast<char>(0xB0 + pick(0x48));
          text += static_cast<char>(0xA1 + pick(0x5E));
        }
        break;
      case 3: {
        int trail = 0x40 + pick(0x5E);
        if (trail >= 0x7F) ++trail;
        if (pick(4) == 0) trail = 0x81 + pick(2);  // second bytes that look like first bytes
        text += static_cast<char>(0x81 + pick(2));
        text += static_cast<char>(trail);
        break;
      }
      case 4:
        text += ' ';
        break;
      case 5:
        text += "\x81\x40";
        break;
      default:
        text += kMarks[pick(kMarks.size())];
        break;
    }
  }
  return text;
}

/// Whether the walk over a line's characters ends exactly at its end.
bool EndsOnCharacterBoundary(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) i += (static_cast<uint8_t>(line[i]) & 0x80) ? 2 : 1;
  return i == line.size();
}

/// The line without its trailing blanks.
std::string_view WithoutTrailingBlanks(std::string_view line) {
  for (;;) {
    if (!EndsOnCharacterBoundary(line)) return line;
    if (line.ends_with(' ') && EndsOnCharacterBoundary(line.substr(0, line.size() - 1))) {
      line.remove_suffix(1);
    } else if (line.ends_with("\x81\x40") &&
               EndsOnCharacterBoundary(line.substr(0, line.size() - 2))) {
      line.remove_suffix(2);
    } else {
      return line;
    }
  }
}

std::string WithoutFillers(std::string_view bytes) {
  std::string kept;
  for (char b : bytes) {
    if (b != '\0') kept += b;
  }
  return kept;
}

// Every text is cut line by line until nothing is left, in a buffer of exactly the size the
// search may use (so the sanitizers see any access outside it) and again between guard bytes.
TEST(FindLineBreak, CutsEveryTextSafelyIntoWholeCharacters) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string input = RandomText(rng);
    const int width = static_cast<int>(rng() % 41);
    std::string pending = input;
    std::string output;  // the lines so far, fillers removed
    int lines = 0;
    while (!pending.empty()) {
      SCOPED_TRACE("width " + std::to_string(width) + ", text " + Unspell(pending));
      ASSERT_LE(++lines, static_cast<int>(input.size())) << "no progress";
      const int last = static_cast<int>(pending.size()) - 1;

      std::vector<uint8_t> exact(pending.begin(), pending.end());
      exact.resize(pending.size() + static_cast<size_t>(width));
      LineBreak exact_result = FindLineBreak(exact.data(), last, width);

      Cut cut = CutLine(pending, width);
      ASSERT_TRUE(cut.guards_intact);
      ASSERT_EQ(exact_result.lineEnd, cut.result.lineEnd);
      ASSERT_EQ(exact_result.textEnd, cut.result.textEnd);

      ASSERT_GE(cut.result.lineEnd, 0);
      ASSERT_LE(cut.result.lineEnd, cut.result.textEnd);
      ASSERT_LE(cut.result.textEnd, last + width);
      ASSERT_TRUE(EndsOnCharacterBoundary(cut.line)) << Unspell(cut.line);
      ASSERT_EQ(WithoutFillers(cut.line) + cut.rest, pending);
      ASSERT_EQ(cut.line.size() - WithoutFillers(cut.line).size(),
                static_cast<size_t>(cut.result.textEnd - last));
      ASSERT_LE(WithoutTrailingBlanks(cut.line).size(), static_cast<size_t>(std::max(width + 1, 2)))
          << Unspell(cut.line);

      output += WithoutFillers(cut.line);
      pending = cut.rest;
    }
    ASSERT_EQ(output, input);
  }
}

}  // namespace
}  // namespace xj
