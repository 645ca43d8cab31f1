#include "printer/printer_driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_target.h"

namespace xj {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A macro, so that it joins neighbouring literals. It has to stay a literal of its own: written as
// "\x03a", the escape would swallow the a as a further hex digit.
#define UNDER "\xFF\x03"

PrintOutcome Print(PrinterDriver& driver, std::string_view block, const PrinterCheck& check = {}) {
  return driver.PrintBlock(reinterpret_cast<const uint8_t*>(block.data()),
                           static_cast<uint16_t>(block.size()), check);
}

// Prints each block in turn and checks that every block is printed to its end.
void PrintBlocks(PrinterDriver& driver, const std::vector<std::string>& blocks) {
  for (const std::string& block : blocks) EXPECT_EQ(Print(driver, block), PrintOutcome::kDone);
}

std::string Spaces(int n) { return std::string(n, ' '); }

struct Case {
  std::string_view name;
  std::vector<std::string> blocks;
  std::string out;
  // Count after the last block, modulo 256: 260 letters leave 4.
  int column_count;
};

const Case kCases[] = {
    {"two lines from the print module", {"abc\r", "\ndef\r"}, "abc\r\r\ndef\r\r", 0},
    {"empty block", {""}, "", 0},
    {"tab from column 1", {"A\tB\r"}, "A" + Spaces(7) + "B\r\r", 0},
    {"tab at a tab stop", {"12345678\tx\r"}, "12345678" + Spaces(8) + "x\r\r", 0},
    {"tab after a control sequence",
     {UNDER "a\tb" UNDER "\r"},
     "a" + Spaces(5) + "b\r" + std::string(7, '_') + "\r\r",
     0},
    // A printer-mode command moves nothing on paper: the tab after it goes to column 8, and
    // the print head returns to the column of the text, not three further on.
    {"tab after a printer-mode command", {"\x1BIC\tx\r"}, "\x1BIC" + Spaces(8) + "x\r\r", 0},
    {"printer-mode command in a block without carriage return",
     {"ab\x1BIC"},
     "ab\x1BIC\r" + Spaces(2),
     2},
    {"block without carriage return", {"abc"}, "abc\r" + Spaces(3), 3},
    {"tab in the block after one without carriage return",
     {"abc", "\tx\r"},
     "abc\r" + Spaces(3) + Spaces(5) + "x\r\r",
     0},
    {"line feed before the composed text", {"ab\ncd\r"}, "\nabcd\r\r", 0},
    {"form feed before the composed text", {"ab\fcd\r"}, "\fabcd\r\r", 0},
    {"form feed resets the column count", {"ab\f\tx"}, "\fab" + Spaces(8) + "x\r" + Spaces(9), 9},
    {"line feed keeps the column count", {"ab\n\tx"}, "\nab" + Spaces(6) + "x\r" + Spaces(9), 9},
    {"byte 0 prints as a space", {"a"s + '\0' + "b\r"}, "a b\r\r", 0},
    {"prefix at the end of a block", {"x\xFF"}, "x\r" + Spaces(2), 2},
    {"block after one ending with the prefix", {"x\xFF", "y\r"}, "x\r" + Spaces(2) + "y\r\r", 0},
    {"prefix and carriage return at the end of a block", {"x\xFF\r"}, "x\r", 0},
    {"carriage return after the prefix", {"ab\xFF\rcd"}, "abcd\r" + Spaces(2), 2},
    {"line feed after the prefix",
     {"a\xFF\n\x03"
      "b" UNDER "\r"},
     "\nab\r _\r\r",
     0},
    {"form feed after the prefix",
     {"a\xFF\f\x03"
      "b" UNDER "\r"},
     "\fab\r _\r\r",
     0},
    {"tab after the prefix", {"a\xFF\tb\r"}, "a" + Spaces(5) + "b\r\r", 0},
    {"byte 0 after the prefix", {"a\xFF"s + '\0' + "b\r"}, "ab\r\r", 0},
    {"column count wraps with tab stops kept",
     {std::string(253, 'x'), "\ty", "\t\r"},
     std::string(253, 'x') + "\r" + Spaces(253) + Spaces(3) + "y\r" + Spaces(1) + Spaces(7) +
         "\r\r",
     0},
    {"block longer than a line buffer",
     {std::string(260, 'x')},
     std::string(256, 'x') + "\r\n" + std::string(4, 'x') + "\r" + Spaces(4),
     4},
};

TEST(PrinterDriver, PrintsBlocksAsTheirByteStreams) {
  for (const Case& c : kCases) {
    RecordingPrinterPort port;
    PrinterDriver driver(port);
    driver.BeginDocument();
    PrintBlocks(driver, c.blocks);
    EXPECT_EQ(port.sent, c.out) << c.name;
    EXPECT_EQ(driver.columnCount(), c.column_count) << c.name;
    // Holds even when a block ends in a bare 0xFF: the open prefix is dropped, so the next block's
    // y prints as text.
    EXPECT_FALSE(driver.composer().controlPending()) << c.name;
  }
}

TEST(PrinterDriver, BeginDocumentResetsTheColumnsAndTheLineAttributes) {
  RecordingPrinterPort port;
  PrinterDriver driver(port);
  // Leaves the count at 5, two control bytes and three letters, with underlining on.
  PrintBlocks(driver, {UNDER "abc"});
  port.sent.clear();
  driver.BeginDocument();
  EXPECT_EQ(driver.columnCount(), 0);
  // From column 0 the tab gives 8 spaces; a leftover count of 5 would give 3.
  PrintBlocks(driver, {"\tx\r", "y\r"});
  // Underline is still on: no pass on the document's first line, the pass again on the second.
  EXPECT_EQ(port.sent, Spaces(8) + "x\r\r" + "y\r_\r\r");
}

TEST(PrinterReady, NeedsPaperAndSelectedOnly) {
  struct StatusCase {
    uint8_t status;
    bool ready;
  } cases[] = {
      {0x90, true},  {0x10, true},  {0x18, true},  {0x11, true},  {0x00, false},
      {0x80, false}, {0xA0, false}, {0x30, false}, {0xB0, false}, {0x08, false},
  };
  // The cast makes a failure show the status as a number, not as a character.
  for (const StatusCase& c : cases) EXPECT_EQ(PrinterReady(c.status), c.ready) << int(c.status);
}

// Notes how many bytes had been sent at each status read.
struct WatchedPort : RecordingPrinterPort {
  uint8_t Status() override {
    sent_at_read.push_back(sent.size());
    return RecordingPrinterPort::Status();
  }
  std::vector<size_t> sent_at_read;
};

TEST(PrinterDriver, WaitsForAReadyPrinterBeforeEachByteOfABlock) {
  WatchedPort port;
  port.scripted_status = {printer_status::kPaperOut, 0x80, 0x30};
  int idles = 0;
  PrinterDriver driver(port, [&idles] {
    ++idles;
    return PrinterWait::kKeepWaiting;
  });
  PrintBlocks(driver, {"\na\tb\n"});
  // Three reads find the printer not ready before the first line feed goes out; then one read
  // before each further byte of the block, none for the tab's spaces or the passes.
  EXPECT_EQ(port.sent_at_read, (std::vector<size_t>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(port.sent, "\n\na" + Spaces(7) + "b\r" + Spaces(9));
}

TEST(PrinterDriver, WaitsThroughAnOfflinePrinter) {
  RecordingPrinterPort port;
  OfflinePrinterPort offline(port, 3);
  int idles = 0;
  PrinterDriver driver(offline, [&idles] {
    ++idles;
    return PrinterWait::kKeepWaiting;
  });
  // An empty block sends nothing and so does not wait for the printer at all.
  PrintBlocks(driver, {""});
  EXPECT_EQ(idles, 0);
  EXPECT_EQ(port.sent, "");
  PrintBlocks(driver, {"ab\r"});
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(port.status_reads, 3);
  EXPECT_EQ(port.sent, "ab\r\r");
}

TEST(PrinterDriver, AWaitThatIsToldToStopEndsTheBlockThere) {
  // Where the printer goes off line, which hook says stop after how many idle rounds, and what
  // has reached the printer by then.
  struct StopCase {
    std::string_view name;
    std::deque<uint8_t> status;  // scripted status reads; ready once they run out
    bool idle_stops;             // the driver's own idle hook says stop (else the block's check)
    int rounds_before_stop;      // not-ready reads the hook lets pass before it says stop
    std::string_view sent;
    int idle_calls;
    int check_calls;
  } cases[] = {
      {"check stops at the first not-ready read", {0x30}, false, 0, "", 1, 1},
      {"check stops after two rounds", {0x30, 0x30, 0x30}, false, 2, "", 3, 3},
      {"idle hook stops: the check is not asked", {0x30}, true, 0, "", 1, 0},
      // Ready for "a" and the line feed, then off line before "b": the line feed went out at
      // once, "a" stays composed and is not printed.
      {"stop in the middle of a block", {0x90, 0x90, 0x30}, false, 0, "\n", 1, 1},
  };
  for (const StopCase& c : cases) {
    RecordingPrinterPort port;
    port.scripted_status = c.status;
    int idle_calls = 0;
    int check_calls = 0;
    auto countdown = [&c](int calls) {
      return calls > c.rounds_before_stop ? PrinterWait::kStop : PrinterWait::kKeepWaiting;
    };
    PrinterDriver driver(port, [&] {
      ++idle_calls;
      return c.idle_stops ? countdown(idle_calls) : PrinterWait::kKeepWaiting;
    });
    PrintOutcome outcome = Print(driver, "a\nb\r", [&](uint8_t) {
      ++check_calls;
      return countdown(check_calls);
    });
    EXPECT_EQ(outcome, PrintOutcome::kStopped) << c.name;
    EXPECT_EQ(port.sent, c.sent) << c.name;
    EXPECT_EQ(idle_calls, c.idle_calls) << c.name;
    EXPECT_EQ(check_calls, c.check_calls) << c.name;
    // The next block starts afresh and is printed whole once the printer is ready.
    EXPECT_EQ(Print(driver, "cd\r"), PrintOutcome::kDone) << c.name;
    EXPECT_EQ(port.sent.substr(c.sent.size()), "cd\r\r") << c.name;
  }
}

TEST(PrinterDriver, AReadyPrinterNeverAsksTheHooks) {
  RecordingPrinterPort port;
  int calls = 0;
  auto stop = [&calls] {
    ++calls;
    return PrinterWait::kStop;
  };
  PrinterDriver driver(port, stop);
  EXPECT_EQ(Print(driver, "ab\r", [&stop](uint8_t) { return stop(); }), PrintOutcome::kDone);
  EXPECT_EQ(port.sent, "ab\r\r");
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace xj
