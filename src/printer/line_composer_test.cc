/*
 * Feeds byte streams to the line composer and compares what a recording port received with the
 * exact bytes expected. Composed text reaches the port when a carriage return ends the line, or
 * earlier when the line outgrows its buffers, so the streams end their lines with one. The table
 * cases each get a fresh composer; the tests after them reuse one composer to show what survives a
 * line end, a document reset or a block reset. The last tests cover lines longer than the buffers
 * and printer mode commands that must stay whole and be replayed in later passes.
 */
#include "printer/line_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/text_bytes.h"

namespace xj {
namespace {

using namespace std::string_view_literals;

// Control sequences and the sub-line step as they appear in the streams below.
#define HEAD "\xFF\x01"
// Macros, because neighbouring literals join only after their escapes are read: in UNDER "b" the
// code stays 0x03, while "\x03b" in one literal would be the single byte 0x3B.
#define RESTRIKE "\xFF\x02"
#define UNDER "\xFF\x03"
#define STRIKE "\xFF\x04"
#define SUB "\xFF\x05"
#define SUP "\xFF\x06"
// The step holds a zero byte, so every literal using it needs the sv suffix; a plain C string
// would end at that byte.
#define STEP "\r\x1B%5\0\n"
#define MODE_A "\x1BIA"
#define MODE_C "\x1BIC"

// The cast keeps 0xFF at 255 where char is signed.
void Compose(LineComposer& composer, std::string_view in) {
  for (char c : in) composer.ComposeByte(static_cast<uint8_t>(c));
}

struct Case {
  std::string_view name;
  std::string_view in;
  std::string_view out;
};

// A pass covers every position and sends a space where its attribute is absent: in the first case
// only "b" is underlined, giving " _ " under "abc". A bit switched on and off with nothing between
// still counts as occurring in the line, so it costs a pass of blanks.
constexpr Case kLineCases[] = {
    {"underline in the middle", "a" UNDER "b" UNDER "c\r"sv, "abc\r _ \r"sv},
    {"superscript", "x" SUP "2" SUP "\r"sv, " 2" STEP "x \r"sv},
    {"no control codes", "abc\r"sv, "abc\r"sv},
    {"empty line", "\r"sv, "\r"sv},
    {"attribute on and off with nothing between", "a" UNDER UNDER "b\r"sv, "ab\r  \r"sv},
    {"underline ending inside the line", UNDER "ab" UNDER "cd\r"sv, "abcd\r__  \r"sv},
    {"carriage return as control code",
     "ab\xFF\r"
     "c\r"sv,
     "abc\r"sv},
    {"codes without action",
     "a\xFF\x07"
     "b\xFF\x0E"
     "c\xFF\x00"
     "d\xFF\x0F"
     "e\xFF\xFF"
     "f\xFF g\r"sv,
     "abcdefg\r"sv},
    {"strike-through", STRIKE "ab" STRIKE "c\r"sv, "abc\r-- \r"sv},
    {"heading re-strike twice", HEAD "ab" HEAD "c\r"sv, "abc\rab \rab \r"sv},
    {"re-strike once", "a" RESTRIKE "b" RESTRIKE "\r"sv, "ab\r b\r"sv},
    {"pass order", HEAD RESTRIKE UNDER STRIKE "x" HEAD RESTRIKE UNDER STRIKE "y\r"sv,
     "xy\r_ \r- \rx \rx \rx \r"sv},
    {"subscript", "H" SUB "2" SUB "O\r"sv, "H O" STEP " 2 \r"sv},
    {"subscript and superscript together", SUB SUP "x" SUB SUP "y\r"sv,
     "x " STEP " y" STEP "x \r"sv},
    {"superscripts only", SUP "ab" SUP "\r"sv, "ab" STEP "\r"sv},
    {"Chinese character underlined", "a" UNDER "\xD6\xD0" UNDER "\r"sv, "a\xD6\xD0\r __\r"sv},
    {"passes on every printed sub-line", SUP UNDER "a" UNDER SUP "b\r"sv,
     "a \r_ " STEP " b\r  \r"sv},
    // Printer commands among characters and attribute codes: every pass sends them at their
    // place and puts its marks in the columns of their text.
    {"mode commands among attribute codes", UNDER "AB" MODE_C "CD" MODE_A "EF" UNDER "\r"sv,
     "AB" MODE_C "CD" MODE_A "EF\r__" MODE_C "__" MODE_A "__\r"sv},
    // The printer starts in mode A: a pass after the first starts there again.
    {"a mode command at the start of the line", MODE_C STRIKE "ab" STRIKE "c\r"sv,
     MODE_C "abc\r" MODE_A MODE_C "-- \r"sv},
    {"a mode command between re-struck characters", HEAD "a" MODE_C "b" HEAD "\r"sv,
     "a" MODE_C "b\r" MODE_A "a" MODE_C "b\r" MODE_A "a" MODE_C "b\r"sv},
    {"a line of mode commands only", MODE_C MODE_A "\r"sv, MODE_C MODE_A "\r"sv},
    {"a mode command in the superscript line", SUP "x" SUP MODE_C "y\r"sv,
     "x" MODE_C " " STEP MODE_A " " MODE_C "y\r"sv},
    {"another printer command", UNDER "a\x1B%b" UNDER "\r"sv, "a\x1B%b\r_\x1B%_\r"sv},
    {"an escape after the prefix is a control code",
     "a\xFF\x1B"
     "b\r"sv,
     "ab\r"sv},
};

TEST(LineComposer, PrintsEachLineInItsPasses) {
  for (const Case& c : kLineCases) {
    RecordingPrinterPort port;
    LineComposer composer(port);
    Compose(composer, c.in);
    EXPECT_EQ(port.sent, c.out) << c.name;
    // Holds because each case switches off whatever it switches on; a new case that leaves an
    // attribute on fails here.
    EXPECT_EQ(composer.attributeWord(), 0) << c.name;
    EXPECT_EQ(composer.linePosition(), 0) << c.name;
  }
}

// Sends one line after another through one composer and checks each line's bytes.
void ExpectLines(LineComposer& composer, RecordingPrinterPort& port,
                 std::initializer_list<Case> lines) {
  // Only the sent bytes are cleared between lines; attributes and printer mode carry over from one
  // line to the next.
  for (const Case& line : lines) {
    port.sent.clear();
    Compose(composer, line.in);
    EXPECT_EQ(port.sent, line.out) << line.name;
  }
}

TEST(LineComposer, AttributeLeftOnReachesLaterLinesAndDocuments) {
  RecordingPrinterPort port;
  LineComposer composer(port);
  ExpectLines(composer, port,
              {{"first", UNDER "a\r"sv, "a\r_\r"sv}, {"second", "b\r"sv, "b\r_\r"sv}});
  // The reset forgets which attributes occurred but leaves underline in force, so "c" gets no
  // underline pass. Its carriage return starts the next line with the attributes in force, and "d"
  // has the pass again.
  composer.ResetDocumentLine();
  ExpectLines(composer, port,
              {{"next document, first line", "c\r"sv, "c\r"sv},
               {"next document, second line", "d\r"sv, "d\r_\r"sv}});
  EXPECT_EQ(composer.attributeWord(), attribute::kUnderline);
}

TEST(LineComposer, SuperscriptLeftOnPlacesFromTheFirstCharacterOfANewDocument) {
  RecordingPrinterPort port;
  LineComposer composer(port);
  Compose(composer, SUP "a\r"sv);
  composer.ResetDocumentLine();
  // The buffer is chosen by the attributes in force, not by those recorded for the line, so "e"
  // still goes to the upper line right after the reset.
  ExpectLines(composer, port, {{"first line", "e\r"sv, "e" STEP "\r"sv}});
}

TEST(LineComposer, BlockResetDropsCharactersButKeepsTheLineAttributes) {
  RecordingPrinterPort port;
  LineComposer composer(port);
  Compose(composer, "xyz" UNDER "w" UNDER ""sv);
  // "xyzw" is dropped but the underline bit stays recorded, so "b" is followed by a pass of one
  // space.
  composer.ResetBlockLine();
  ExpectLines(composer, port, {{"after block reset", "b\r"sv, "b\r \r"sv}});

  Compose(composer, "xyz" UNDER "w" UNDER ""sv);
  composer.ResetDocumentLine();
  ExpectLines(composer, port, {{"after document reset", "b\r"sv, "b\r"sv}});
}

TEST(LineComposer, PendingPrefixSurvivesTheResets) {
  RecordingPrinterPort port;
  LineComposer composer(port);
  composer.ComposeByte(text::kControlPrefix);
  composer.ResetBlockLine();
  composer.ResetDocumentLine();
  EXPECT_TRUE(composer.controlPending());
  // The code is split from "a" because "\x03a" would be read as one byte, 0x3A.
  ExpectLines(composer, port,
              {{"code after resets",
                "\x03"
                "a\r"sv,
                "a\r_\r"sv}});
}

// The early print happens when a byte no longer fits, not when the buffer fills: 256 characters
// give one piece and no line feed, 257 give pieces of 256 and 1. Each piece gets its own passes,
// so 600 underlined characters print as 256, 256 and 88, each with its underscores.
TEST(LineComposer, LinesBeyondTheBuffersArePrintedInPiecesOf256OneBelowTheOther) {
  using PieceBytes = std::string (*)(const std::string& piece);
  struct LongCase {
    int length;
    std::string_view toggles;  // composed in front of the characters
    PieceBytes bytes;          // what one piece of the line prints as
  } cases[] = {
      {256, "", [](const std::string& p) { return p + "\r"; }},
      {257, "", [](const std::string& p) { return p + "\r"; }},
      {600, UNDER,
       [](const std::string& p) { return p + "\r" + std::string(p.size(), '_') + "\r"; }},
      {513, SUB, [](const std::string& p) { return std::string(STEP ""sv) + p + "\r"; }},
  };
  for (const LongCase& c : cases) {
    RecordingPrinterPort port;
    LineComposer composer(port);
    std::string line;
    // 256 is not a multiple of 26, so the second piece starts with 'w' rather than 'a', and a
    // repeated or shifted piece would show.
    for (int i = 0; i < c.length; ++i) line.push_back(static_cast<char>('a' + i % 26));
    Compose(composer, c.toggles);
    Compose(composer, line);
    composer.ComposeByte('\r');

    // Each piece after the first goes on one line further down, at the left margin.
    std::string expected;
    for (int start = 0; start < c.length; start += LineComposer::kLineLength) {
      if (start > 0) expected += "\n";
      expected += c.bytes(line.substr(start, LineComposer::kLineLength));
    }
    EXPECT_EQ(port.sent, expected) << c.length;
    EXPECT_EQ(composer.linePosition(), 0) << c.length;
  }
}

TEST(LineComposer, APassAfterTheFirstStartsInTheModeTheLineStartedIn) {
  RecordingPrinterPort port;
  LineComposer composer(port);
  ExpectLines(composer, port,
              {{"the mode selected", MODE_A "\r"sv, MODE_A "\r"sv},
               {"changed in the line", UNDER "a" MODE_C "b" UNDER "\r"sv,
                "a" MODE_C "b\r" MODE_A "_" MODE_C "_\r"sv},
               {"the next line starts in the new mode", UNDER "c" UNDER "\r"sv, "c\r_\r"sv}});
  EXPECT_EQ(composer.printerMode(), 'C');
  // A command of a line the block reset dropped never reached the printer.
  Compose(composer, MODE_A "x"sv);
  // The composed command had set the mode to A; the reset takes it back to C, the mode the line
  // started in.
  composer.ResetBlockLine();
  EXPECT_EQ(composer.printerMode(), 'C');
}

TEST(LineComposer, AModeCommandIsNotCutByTheEarlyPrintOfALongLine) {
  RecordingPrinterPort port;
  LineComposer composer(port);
  // 254 characters leave two free bytes, one too few for the three-byte command, so the whole
  // command must move to the next piece.
  const std::string head(LineComposer::kLineLength - 2, 'a');
  Compose(composer, head);
  Compose(composer, MODE_C "b\r"sv);
  EXPECT_EQ(port.sent, head + "\r\n" MODE_C "b\r");
}

}  // namespace
}  // namespace xj
