// The print pipeline's line block and its job: lines go to the driver at their carriage returns,
// a line longer than the block ends its paper line without cutting a character or a code, and a
// job starts afresh and ends on the next sheet.
#include "print/print_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/memory_dos.h"
#include "platform/printer_port.h"
#include "print/testing/scripted_print_ui.h"
#include "printer/printer_driver.h"

namespace xj {
namespace {

class PrintPipelineTest : public testing::Test {
 protected:
  void Put(std::string_view bytes) {
    for (char c : bytes) pipeline_.PutLineByte(static_cast<uint8_t>(c));
  }
  std::string Pending() const {
    return std::string(pipeline_.pendingLineBytes().begin(), pipeline_.pendingLineBytes().end());
  }

  MemoryDos dos_;
  ScriptedPrintUi ui_;
  RecordingPrinterPort port_;
  PrinterDriver driver_{port_};
  PrintPipeline pipeline_{dos_, driver_, ui_};
};

TEST_F(PrintPipelineTest, HandsTheLineOverAtItsCarriageReturnAndKeepsWhatFollows) {
  Put("ab\r\ncd");
  EXPECT_EQ(port_.sent, "ab\r\r");
  EXPECT_EQ(Pending(), "\ncd");
}

TEST_F(PrintPipelineTest, ALongerLineEndsItsPaperLineWithoutCuttingACharacterOrACode) {
  struct Case {
    std::string_view name;
    std::string tail;  ///< The bytes from position 255 on.
    std::string kept;  ///< What the full block leaves behind the line feed of the next one.
  };
  const Case kCases[] = {
      {"a single byte at the end", "xy", "y"},
      {"a character across the end", "\xD6\xD0", "\xD6\xD0"},
      {"a control code across the end", "\xFF\x03", "\xFF\x03"},
      {"a character right after the end", "x\xD6\xD0", "\xD6\xD0"},
      {"a printer-mode command across the end", "\x1BIC", "\x1BIC"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingPrinterPort port;
    PrinterDriver driver(port);
    PrintPipeline pipeline(dos_, driver, ui_);
    const std::string line = std::string(PrintPipeline::kLineCapacity - 1, 'a') + c.tail;
    for (char ch : line) pipeline.PutLineByte(static_cast<uint8_t>(ch));
    const std::span<const uint8_t> pending = pipeline.pendingLineBytes();
    EXPECT_EQ(std::string(pending.begin(), pending.end()), "\n" + c.kept);
    EXPECT_EQ(pipeline.linesEnded(), 1);
    // The bytes handed over went to the printer with a carriage return that ends their paper
    // line; none of them twice.
    const std::string head = line.substr(0, line.size() - c.kept.size());
    EXPECT_EQ(port.sent, head + "\r\r");
  }
}

TEST_F(PrintPipelineTest, ALineThatFillsTheBlockExactlyGoesOutWhole) {
  const std::string line(PrintPipeline::kLineCapacity, 'a');
  Put(line + "\r\nb");
  EXPECT_EQ(port_.sent, line + "\r\r");
  EXPECT_EQ(Pending(), "\nb");
  EXPECT_EQ(pipeline_.linesEnded(), 0);
}

TEST_F(PrintPipelineTest, AJobStartsAfreshAndEndsWithTheLineFeedItsLastLineOwes) {
  pipeline_.StartJob({'C'});
  EXPECT_EQ(port_.job.foldLetter, 'C') << "the port hears what the job is";
  ASSERT_NE(pipeline_.modes().text, nullptr);
  EXPECT_EQ(pipeline_.modes().text->letter, kStartModeLetter);
  EXPECT_EQ(pipeline_.modes().printer, pipeline_.modes().text);
  Put("one\r\ntwo");
  pipeline_.DropUnfinishedCopy();
  EXPECT_EQ(Pending(), "\n") << "a stopped copy's line goes, the line feed it owes stays";
  EXPECT_EQ(pipeline_.EndJob(), JobEnd::kAccepted);
  EXPECT_EQ(port_.sent, "one\r\r\n");
  EXPECT_EQ(port_.jobs_ended, 1);
  EXPECT_EQ(Pending(), "");
  // A job in which no line reached the printer is never sent.
  pipeline_.StartJob({});
  pipeline_.PrintDirect('\r');
  EXPECT_EQ(pipeline_.EndJob(), JobEnd::kEmpty);
  EXPECT_EQ(port_.jobs_ended, 1);
  EXPECT_EQ(port_.jobs_abandoned, 1);
}

}  // namespace
}  // namespace xj
