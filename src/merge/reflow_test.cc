// Paragraph re-flow through whole copies: a master file with a re-flow mark in, the copy file
// out. The expected copies below are laid out by hand from the re-flow's rules and the
// line-break search; '~' in them stands for a 0x00 byte (an indent in a master line, an indent
// or a filler in a copy).
#include "merge/reflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "merge/testing/engine_run.h"

namespace xj {
namespace {

// Bytes with '~' as 0x00.
std::string Z(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '~', '\0');
  return out;
}

// Readable form of bytes for failure messages.
std::string Escape(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    if (b == 0) {
      out += '~';
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Two-byte characters: four GB2312 characters and the full-width marks that the line breaking
// treats as closing ones.
const std::string kC1 = "\xB0\xA1";
const std::string kC2 = "\xB0\xA2";
const std::string kC3 = "\xB0\xA3";
const std::string kC4 = "\xB0\xA4";
const std::string kC5 = "\xB0\xA5";
const std::string kComma = "\x82\x4B";   // ，
const std::string kPeriod = "\x81\x42";  // 。

// A master file: the declarations, a re-flow mark, the paragraph, a plain line that shows the
// paragraph is over, and the end mark.
std::string Master(std::string_view declarations, std::string_view paragraph) {
  return std::string(declarations) + "@R\r\n" + std::string(paragraph) + "end\r\n\x1A";
}

struct Case {
  std::string_view name;
  std::string master;
  std::string copy;  // the copy's text before the closing 0x1A bytes
  std::vector<int> messages = {};
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EngineRun s;
    s.Run({c.master, "", 1, Enters(4)});
    std::string copy = CopyFileText(s, "LETTER.001");
    EXPECT_EQ(Escape(copy), Escape(c.copy)) << c.name;
    EXPECT_EQ(s.messages(), c.messages) << c.name;
  }
}

TEST(Reflow, ParagraphsThroughWholeCopies) {
  const std::string x = "@3 N,X\r\n";  // a value shorter than its reference ^N^ by two bytes
  RunCases({
      {"values as long as their references: the paragraph comes out byte for byte",
       Master("@3 NM,Wang\r\n", Z("~~Dear ^NM^, thank you for the\r\r\n") + kC1 + kC2 + kComma +
                                    " (letters) are here" + kPeriod +
                                    "\r\r\nAll the best, ^NM^.\r\n"),
       Z("~~Dear Wang, thank you for the\r\r\n") + kC1 + kC2 + kComma + " (letters) are here" +
           kPeriod + "\r\r\nAll the best, Wang.\r\nend\r\n"},
      {"the first trailing blank of a soft line stays, the others begin the next line",
       Master("", "abc def   \r\r\nghij\r\n"), "abc def \r\r\n  ghij\r\nend\r\n"},
      // The first line shrinks to 21 bytes and is finished by the second line's text: cut at
      // the last blank within 23 bytes and widened by two fillers to 23 bytes.
      {"a shorter value: the line is filled up from the next one and justified",
       Master(x,
              "aaa bbb ^N^ ccc ddd eee \r\r\nfff ggg hhh iii jjj kkk \r\r\n"
              "lll mmm nnn ooo ppp qqq\r\n"),
       Z("aaa ~bbb ~X ccc ddd eee \r\r\nfff ggg hhh iii jjj kkk \r\r\n"
         "lll mmm nnn ooo ppp qqq\r\nend\r\n")},
      {"a 16-byte value: the line ends after it, the text behind it moves on",
       Master("@3 N,0123456789ABCDEF\r\n",
              "aaa bbb ^N^ ccc ddd eee \r\r\nfff ggg hhh iii jjj kkk \r\r\n"
              "lll mmm nnn ooo ppp qqq\r\n"),
       Z("aaa bbb 0123456789ABCDEF\r\r\n ccc ~ddd ~eee ~fff ggg \r\r\n"
         "hhh iii jjj kkk lll mmm \r\r\nnnn ooo ppp qqq\r\nend\r\n")},
      // The first line (19 bytes behind its indent) shrinks to 17 and makes no cut of its own:
      // both cuts made while the second line is read take its width and its 4 NUL bytes.
      {"an indented line that shrank: the lines after it keep its width and indent",
       Master(x, Z("~~~~aaa bbb ^N^ ccc ddd \r\r\neee fff ggg hhh iii jjj \r\r\nkkk lll mmm\r\n")),
       Z("~~~~aaa ~bbb ~X ccc ddd \r\r\n~~~~eee fff ggg hhh iii \r\r\njjj kkk lll mmm\r\n"
         "end\r\n")},
      // The line after a header line takes the indent 0 as the previous line's indent: the
      // first line's pending text is finished with the width 15 and no indent.
      {"a declaration line inside a paragraph",
       Master(x, Z("~~~~aaa ^N^ bbb \r\r\n@3 M,Y\r\nccc ddd eee fff \r\r\nggg\r\n")),
       Z("aaa ~X ~bbb ccc \r\r\nddd eee fff ggg\r\nend\r\n")},
      {"the last line grows up to the soft line's width without a cut",
       Master("@3 N,0123456789ABCDE\r\n", "aaa bbb ccc ddd eee fff \r\r\nggg ^N^ hhh\r\n"),
       "aaa bbb ccc ddd eee fff \r\r\nggg 0123456789ABCDE hhh\r\nend\r\n"},
      {"the last line grows two bytes beyond the soft line's width and is cut",
       Master("@3 N,0123456789ABCDEFG\r\n", "aaa bbb ccc ddd eee fff \r\r\nggg ^N^ hhh\r\n"),
       Z("aaa bbb ccc ddd eee fff \r\r\nggg ~~0123456789ABCDEFG \r\r\nhhh\r\nend\r\n")},
      {"NUL bytes inside a line are dropped", Master("", Z("aaa ~~bbb ccc\r\n")),
       "aaa bbb ccc\r\nend\r\n"},
      // The first line of the copy above fed in again: its fillers go, new ones come where the
      // line is justified again.
      {"a justified paragraph re-flowed again comes out the same",
       Master("", Z("aaa ~bbb ~X ccc ddd eee \r\r\nfff ggg hhh iii jjj kkk \r\r\n"
                    "lll mmm nnn ooo ppp qqq\r\n")),
       Z("aaa ~bbb ~X ccc ddd eee \r\r\nfff ggg hhh iii jjj kkk \r\r\n"
         "lll mmm nnn ooo ppp qqq\r\nend\r\n")},
      {"a single soft line before the end mark is written", x + "@R\r\naaa ^N^ bbb\r\r\n\x1A",
       "aaa X bbb\r\r\n"},
      {"a soft line end before the end mark: all the pending text is written",
       x + "@R\r\naaa bbb ^N^ ccc \r\r\nddd eee\r\r\n\x1A",
       Z("aaa ~bbb ~X ccc \r\r\nddd eee\r\r\n")},
      {"the file ends inside a name: the pending text is written without a line end",
       x + "@R\r\naaa ^N\r\r\n\x1A",
       "aaa ",
       {kBadVariableName}},
      {"an undeclared reference is kept",
       Master("", "aaa ^Q^ bbb\r\n"),
       "aaa ^Q^ bbb\r\nend\r\n",
       {kUndeclaredVariable}},
  });
}

TEST(Reflow, ClosingMarksStayWithTheCharacterBeforeThem) {
  const std::string x = "@3 N,X\r\n";
  // In every case the first line shrinks to 10 bytes (11 with the value YZ), and the second
  // line's first character reaches the width of 12.
  RunCases({
      {"a full-width comma goes down together with the character before it",
       Master(x, "aaaa bbb ^N^\r\r\n" + kC1 + kComma + kC2 + kC3 + kC4 + kC5 + "\r\n"),
       Z("aaaa ~bbb ~X\r\r\n") + kC1 + kComma + kC2 + kC3 + kC4 + kC5 + "\r\nend\r\n"},
      {"a full-width period goes down together with the character before it",
       Master(x, "aaaa bbb ^N^\r\r\n" + kC1 + kPeriod + kC2 + kC3 + kC4 + kC5 + "\r\n"),
       Z("aaaa ~bbb ~X\r\r\n") + kC1 + kPeriod + kC2 + kC3 + kC4 + kC5 + "\r\nend\r\n"},
      {"a full-width period across the width stays at the line's end",
       Master("@3 N,YZ\r\n", "aaaa bbbb^N^\r\r\n" + kPeriod + kC2 + kC3 + kC4 + kC5 + "\r\n"),
       "aaaa bbbbYZ" + kPeriod + "\r\r\n" + kC2 + kC3 + kC4 + kC5 + "\r\nend\r\n"},
      {"a period and a parenthesis after a character at the width",
       Master(x, "aaaa bbb ^N^\r\r\n" + kC1 + ".) cc\r\n"),
       Z("aaaa ~bbb ~X\r\r\n") + kC1 + ".) cc\r\nend\r\n"},
      {"a parenthesis and a comma after a letter at the width",
       Master(x, "aaaa bbb ^N^\r\r\ncd), efgh\r\n"), Z("aaaa ~~~~bbb \r\r\nXcd), efgh\r\nend\r\n")},
      {"a period after a character at the width stays on the line",
       Master(x, "aaaa bbb ^N^\r\r\n" + kC1 + ". cc\r\n"),
       "aaaa bbb X" + kC1 + ".\r\r\n cc\r\nend\r\n"},
  });
}

// A value that fills the width exactly, an empty line, and a reference met while a word is
// extended to its end.
TEST(Reflow, ExactFitsEmptyLinesAndReferencesInsideWords) {
  const std::string x = "@3 N,X\r\n";
  RunCases({
      {"a value that fills the width exactly: the blanks after it are skipped",
       Master("@3 N,0123456789A\r\n", "aaa ^N^ bbb ccc \r\r\nddd\r\n"),
       "aaa 0123456789A\r\r\nbbb ccc ddd\r\nend\r\n"},
      // The exact fit ends its line with a soft line end; the blank skipped after it uses the
      // last line up, whose own line end then follows on a line of its own.
      {"an exact fit at the end of the last line",
       Master("@3 N,0123456789ABCDE\r\n", "aaa bbb ccc ddd \r\r\n^N^ \r\n"),
       "aaa bbb ccc ddd \r\r\n0123456789ABCDE\r\r\n\r\nend\r\n"},
      {"an exact fit on a line working behind takes the line's own indent",
       Master("@3 N,X\r\n@3 M,Y\r\n", Z("~~~~aaa ^N^ bbb \r\r\n^M^ ccc ddd \r\r\neee\r\n")),
       "aaa X bbb Y\r\r\nccc ddd eee\r\nend\r\n"},
      // The pending text is written as it is and ended with the empty line's own line end;
      // the line after it is cut with the width (15) and indent (2) of the line before the
      // empty one.
      {"an empty soft line inside a paragraph",
       Master(x, Z("~~aaa bbb ^N^ ccc \r\r\n\r\r\nddd eee fff ggg hhh \r\r\niii\r\n")),
       Z("aaa bbb X ccc \r\r\n~~ddd eee fff ggg \r\r\nhhh iii\r\nend\r\n")},
      {"a word that runs into a reference while it is extended",
       Master(x + "@3 M,MMMM\r\n", "aaaa bbb ^N^\r\r\ncc^M^dd eee\r\n"),
       Z("aaaa ~~~~bbb \r\r\nXccMMMMdd eee\r\nend\r\n")},
  });
}

// A paragraph that follows another directly (only a re-flow mark between) starts one line behind
// when the other's last line made no cut with its own width and indent: its first line is then cut
// with the width of that last line and the indent 0 of the mark. A cut with the soft line's width
// (a last line that grew beyond its own width) is not one of the line's own.
TEST(Reflow, AParagraphAfterALastLineWithoutCutOfItsOwnStartsBehind) {
  const std::string second = "@R\r\n" + Z("~~~~aa bb cc dd ee ff \r\r\ngg\r\n");
  const std::string behind = "aa bb cc dd \r\r\nee ff gg\r\nend\r\n";
  RunCases({
      {"the last line shrank and made no cut", Master("@3 N,X\r\n", "aaa ^N^ bbb\r\n" + second),
       "aaa X bbb\r\n" + behind},
      {"the last line was cut with the width of the soft line before it",
       Master("@3 N,0123456789ABCDEFG\r\n",
              "aaa bbb ccc ddd eee fff \r\r\nggg ^N^ hhh\r\n" + second),
       Z("aaa bbb ccc ddd eee fff \r\r\nggg ~~0123456789ABCDEFG \r\r\nhhh\r\n") + behind},
  });
}

// Whether a cut may fall after the last single-byte unit is kept from one copy to the next. The
// paragraph's first line holds only a value and two-byte characters, so its first cut depends on
// what the copy before left: in the first copy the word is extended by one character and the
// straddling character goes to the next line (a filler at the script change widens the line);
// the first copy ends on a blank, so in the second the straddler stays on the line.
TEST(Reflow, TheBreakAfterTheLastUnitCarriesOverToTheNextCopy) {
  EngineRun s;
  s.Run({Master("@3 N,XYZWVU\r\n",
                "^N^" + kC1 + kC2 + kC3 + kC4 + kC5 + kC1 + kC2 + kC3 + "\r\r\n" + kC4 + " \r\n"),
         "", 2, ""});
  EXPECT_EQ(Escape(CopyFileText(s, "LETTER.001")),
            Escape(Z("XYZWVU~") + kC1 + kC2 + kC3 + kC4 + kC5 + kC1 + "\r\r\n" + kC2 + kC3 + kC4 +
                   " \r\nend\r\n"));
  EXPECT_EQ(Escape(CopyFileText(s, "LETTER.002")),
            Escape("XYZWVU" + kC1 + kC2 + kC3 + kC4 + kC5 + kC1 + kC2 + "\r\r\n" + kC3 + kC4 +
                   " \r\nend\r\n"));
  EXPECT_TRUE(s.messages().empty());
}

// Text of a copy without its 0x00 bytes and line ends.
std::string Stripped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\0' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

TEST(Reflow, AnUnbrokenWordOverManySoftLinesLosesNoByte) {
  // 41 lines of 60 letters: a word of 2,460 bytes, each line cut at its own width.
  std::string paragraph;
  for (int line = 0; line < 41; ++line) {
    for (int i = 0; i < 60; ++i) paragraph += static_cast<char>('a' + (line * 60 + i) % 26);
    paragraph += line < 40 ? "\r\r\n" : "\r\n";
  }
  EngineRun s;
  s.Run({Master("", paragraph), "", 1, ""});
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), paragraph + "end\r\n");

  // Lines of seven bytes whose reference stands for 100 letters: every line is cut once while
  // its text grows by 104 bytes, so the word pending grows far beyond the re-flow buffer.
  std::string value(100, 'v');
  std::string grown;
  std::string expected;
  for (int line = 0; line < 40; ++line) {
    grown += "wxyz^V^";
    grown += line < 39 ? "\r\r\n" : "\r\n";
    expected += "wxyz" + value;
  }
  EngineRun t;
  t.Run({Master("@3 V," + value + "\r\n", grown), "", 1, ""});
  std::string copy = CopyFileText(t, "LETTER.001");
  ASSERT_GE(copy.size(), 5u);
  EXPECT_EQ(copy.substr(copy.size() - 5), "end\r\n");
  EXPECT_EQ(Stripped(copy.substr(0, copy.size() - 5)), expected);
  EXPECT_TRUE(t.messages().empty());
}

// Generated paragraphs of mixed text, each re-flowed on its own; what comes out must be what went
// in with the references replaced.
class ParagraphGenerator {
 public:
  struct Variable {
    std::string name;
    std::string value;
  };

  explicit ParagraphGenerator(uint32_t seed) : rng_(seed) {
    for (int i = 0; i < 16; ++i) {
      std::string name = std::string(1, static_cast<char>('A' + i)) + std::string(i % 5, 'n');
      variables_.push_back({name, Text(Uniform(0, i < 4 ? 3 : 40), /*in_value=*/true)});
    }
  }

  const std::vector<Variable>& variables() const { return variables_; }

  /// The lines of one paragraph, each without its line end. Lines that begin with '@' are
  /// header lines (a re-flow mark, or a declaration that gives a variable its value again);
  /// of the others all but the last are soft.
  std::vector<std::string> Paragraph() {
    std::vector<std::string> lines;
    int soft = Uniform(0, 6);
    for (int i = 0; i <= soft; ++i) {
      bool last = i == soft;
      if (Uniform(0, 11) == 0) {
        const Variable& v = variables_[Uniform(0, 15)];
        lines.push_back(Uniform(0, 1) ? "@3 " + v.name + "," + v.value : "@R again");
      }
      if (!last && i > 0 && Uniform(0, 15) == 0) {
        lines.emplace_back();  // an empty soft line
        continue;
      }
      std::string line(Pick({6, 1, 1, 1, 1}), '\0');  // the indent
      line += Text(Uniform(1, 70), /*in_value=*/false);
      if (Uniform(0, 3) == 0) line += Uniform(0, 2) ? " " : "\x81\x40";  // a trailing blank
      if (!last && Uniform(0, 7) == 0) {
        // A reference whose name runs on to the next line; the next line has no indent.
        const std::string& name = variables_[Uniform(0, 15)].name;
        size_t cut = static_cast<size_t>(Uniform(0, static_cast<int>(name.size())));
        line += "^" + name.substr(0, cut);
        lines.push_back(line);
        lines.push_back(name.substr(cut) + "^" + Text(Uniform(0, 30), false));
        ++i;
        if (i == soft) return lines;
        continue;
      }
      lines.push_back(line);
    }
    return lines;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // An index chosen with the given weights.
  int Pick(std::initializer_list<int> weights) {
    return std::discrete_distribution<int>(weights.begin(), weights.end())(rng_);
  }

  // Text of about `length` bytes: words, Chinese characters, full-width symbols, blanks and
  // (outside values) references and NUL bytes. No line ends, carets or end marks of its own.
  std::string Text(int length, bool in_value) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::string_view kMarks = ",.?!;:>]})\"&%([<{$\\-'";
    std::string out;
    while (static_cast<int>(out.size()) < length) {
      switch (Pick({5, 4, 2, 4, 1, in_value ? 0 : 3, in_value ? 0 : 1})) {
        case 0:  // a word, sometimes with a mark behind it
          for (int n = Uniform(1, 9); n > 0; --n) out += kLetters[Uniform(0, 61)];
          if (Uniform(0, 2) == 0) out += kMarks[Uniform(0, static_cast<int>(kMarks.size()) - 1)];
          break;
        case 1:  // Chinese characters
          for (int n = Uniform(1, 5); n > 0; --n) {
            out += static_cast<char>(Uniform(0xB0, 0xD7));
            out += static_cast<char>(Uniform(0xA1, 0xFE));
          }
          break;
        case 2: {  // a full-width symbol, 0x8140 to 0x829D without the trail byte 0x7F
          int trail = Uniform(0x40, 0x9C);
          if (trail >= 0x7F) ++trail;
          out += static_cast<char>(Uniform(0x81, 0x82));
          out += static_cast<char>(trail);
          break;
        }
        case 3:
          out += Uniform(0, 3) ? " " : "\x81\x40";
          break;
        case 4:
          out += "  ";
          break;
        case 5:
          out += "^" + variables_[Uniform(0, 15)].name + "^";
          break;
        case 6:
          out += '\0';
          break;
      }
    }
    return out;
  }

  std::mt19937 rng_;
  std::vector<Variable> variables_;
};

bool IsAfterVariableClosing(uint8_t lead, uint8_t trail) {
  static constexpr uint16_t kCodes[] = {0x824B, 0x8142, 0x825A, 0x8259, 0x8240, 0x8141,
                                        0x825E, 0x8150, 0x829D, 0x8152, 0x8248, 0x8156};
  auto code = static_cast<uint16_t>(lead << 8 | trail);
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

bool IsAsciiClosing(uint8_t b) {
  return std::string_view(",.?!;:>]})\"").find(static_cast<char>(b)) != std::string_view::npos;
}

// What a paragraph's output must hold once its 0x00 bytes and line ends are gone: its text
// with the references replaced, as a row of pieces. A piece marked optional is a run of blanks
// that follows a reference's value (and the closing marks taken with it) on the same line: when
// the value fills the width exactly, the line is cut there and these blanks are skipped. They
// are the only bytes the re-flow may leave out, and only where a line ends.
struct Piece {
  std::string bytes;
  bool optional = false;
};

std::vector<Piece> Expected(const std::vector<std::string>& lines,
                            const std::vector<ParagraphGenerator::Variable>& variables) {
  std::vector<Piece> pieces(1);
  auto value_of = [&](const std::string& name) {
    for (const auto& v : variables) {
      if (v.name == name) return v.value;
    }
    ADD_FAILURE() << "undeclared " << name;
    return std::string();
  };
  bool in_name = false;
  std::string name;
  for (const std::string& line : lines) {
    if (line.starts_with('@')) continue;  // a header line never reaches the copy
    size_t i = 0;
    size_t n = line.size();
    if (!in_name) {
      while (i < n && line[i] == '\0') ++i;  // the indent
    }
    while (i < n) {
      auto b = static_cast<uint8_t>(line[i]);
      if (!in_name && b != '^') {
        if (b >= 0x80 && i + 1 < n) {
          pieces.back().bytes += line.substr(i, 2);
          i += 2;
        } else {
          if (b != 0) pieces.back().bytes += line[i];
          ++i;
        }
        continue;
      }
      if (!in_name) {
        ++i;  // the opening caret
        in_name = true;
        name.clear();
      }
      while (i < n && line[i] != '^') name += line[i++];
      if (i == n) break;  // the name goes on on the next line
      ++i;
      in_name = false;
      pieces.back().bytes += value_of(name);
      for (bool took = true; took;) {
        took = false;
        while (i + 2 <= n && IsAfterVariableClosing(static_cast<uint8_t>(line[i]),
                                                    static_cast<uint8_t>(line[i + 1]))) {
          pieces.back().bytes += line.substr(i, 2);
          i += 2;
          took = true;
        }
        while (i < n && IsAsciiClosing(static_cast<uint8_t>(line[i]))) {
          pieces.back().bytes += line[i++];
          took = true;
        }
      }
      size_t blanks = i;
      while (blanks < n && line[blanks] == ' ') ++blanks;
      if (blanks > i) {
        pieces.push_back({line.substr(i, blanks - i), true});
        pieces.emplace_back();
        i = blanks;
      }
    }
  }
  return pieces;
}

// Whether the stripped output matches the pieces, an optional piece left out only at a place
// where the output has a line end.
bool Matches(const std::vector<Piece>& pieces, const std::string& text,
             const std::set<size_t>& line_ends) {
  std::set<std::pair<size_t, size_t>> failed;  // (piece, position) already tried in vain
  auto match = [&](auto&& self, size_t piece, size_t at) -> bool {
    if (piece == pieces.size()) return at == text.size();
    if (failed.count({piece, at})) return false;
    const Piece& p = pieces[piece];
    if (text.compare(at, p.bytes.size(), p.bytes) == 0 &&
        self(self, piece + 1, at + p.bytes.size())) {
      return true;
    }
    if (p.optional && line_ends.count(at) && self(self, piece + 1, at)) return true;
    failed.insert({piece, at});
    return false;
  };
  return match(match, 0, 0);
}

// The faults a paragraph's output can have, or an empty string. Its lines must end with CR CR
// LF, the last with CR LF; no two-byte character may be split by a line end or a filler; and
// its text must be the paragraph's text with the references replaced.
std::string CheckParagraph(std::string_view out, const std::vector<Piece>& pieces) {
  if (out.size() < 2 || out.substr(out.size() - 2) != "\r\n" ||
      (out.size() > 2 && out[out.size() - 3] == '\r')) {
    return "the last line does not end with CR LF";
  }
  std::string text;
  std::set<size_t> line_ends;
  for (size_t i = 0; i < out.size();) {
    auto b = static_cast<uint8_t>(out[i]);
    if (b == '\r' || b == '\n') {
      size_t end = 0;
      if (out.compare(i, 3, "\r\r\n") == 0) {
        end = 3;
      } else if (i + 2 == out.size()) {
        end = 2;  // the CR LF at the end, checked above
      } else {
        return "a CR or LF that is not a soft line end inside the paragraph";
      }
      line_ends.insert(text.size());
      i += end;
      continue;
    }
    if (b >= 0x80) {
      if (i + 1 >= out.size() || out[i + 1] == '\0' || out[i + 1] == '\r' || out[i + 1] == '\n') {
        return "a two-byte character is split";
      }
      text += out.substr(i, 2);
      i += 2;
      continue;
    }
    if (b != 0) text += out[i];
    ++i;
  }
  if (!Matches(pieces, text, line_ends)) return "the text differs";
  return {};
}

TEST(Reflow, GeneratedParagraphsKeepTheirText) {
  ParagraphGenerator gen(20240611);
  std::string declarations;
  for (const auto& v : gen.variables()) declarations += "@3 " + v.name + "," + v.value + "\r\n";

  constexpr int kParagraphs = 2000;
  constexpr int kPerCopy = 200;  // paragraphs of one master file
  int failures = 0;
  for (int first = 0; first < kParagraphs; first += kPerCopy) {
    std::vector<std::vector<std::string>> paragraphs;
    std::string master = declarations;
    for (int k = first; k < first + kPerCopy; ++k) {
      paragraphs.push_back(gen.Paragraph());
      master += k % 2 ? "@r\r\n" : "@R\r\n";
      const auto& lines = paragraphs.back();
      for (size_t i = 0; i < lines.size(); ++i) {
        bool soft = lines[i].starts_with('@') || i + 1 < lines.size();
        master += lines[i] + (soft ? "\r\r\n" : "\r\n");
      }
      master += "|" + std::to_string(k) + "|\r\n";  // a plain line after the paragraph
    }
    master += "\x1A";

    EngineRun s;
    s.Run({master, "", 1, ""});
    EXPECT_TRUE(s.messages().empty()) << "paragraphs from " << first;
    std::string copy = CopyFileText(s, "LETTER.001");
    size_t at = 0;
    for (int k = first; k < first + kPerCopy && failures < 5; ++k) {
      std::string marker = "|" + std::to_string(k) + "|\r\n";
      size_t end = copy.find(marker, at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "paragraph " << k << " does not end before its plain line";
        ++failures;
        break;
      }
      std::string_view out = std::string_view(copy).substr(at, end - at);
      const auto& lines = paragraphs[static_cast<size_t>(k - first)];
      std::string fault = CheckParagraph(out, Expected(lines, gen.variables()));
      if (!fault.empty()) {
        std::string in;
        for (const std::string& line : lines) in += Escape(line) + "\n";
        ADD_FAILURE() << "paragraph " << k << ": " << fault << "\nmaster lines:\n"
                      << in << "copy:\n"
                      << Escape(out);
        ++failures;
      }
      at = end + marker.size();
    }
    if (failures == 0) {
      EXPECT_EQ(at, copy.size()) << "text after the last paragraph";
    }
  }
}

}  // namespace
}  // namespace xj
