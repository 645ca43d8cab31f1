#include "print/line_block.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/printer_port.h"
#include "printer/printer_driver.h"

namespace xj {
namespace {

class LineBlockTest : public testing::Test {
 protected:
  void Put(std::string_view bytes) {
    for (char c : bytes) block_.PutLineByte(static_cast<uint8_t>(c));
  }
  std::string Pending() const {
    return std::string(block_.pending().begin(), block_.pending().end());
  }

  RecordingPrinterPort port_;
  PrinterDriver driver_{port_};
  /// Hands the lines to the driver, as printing does.
  BlockOut ToDriver() {
    return [this](const uint8_t* bytes, uint16_t count) { driver_.PrintBlock(bytes, count); };
  }

  LineBlock block_{ToDriver()};
};

TEST_F(LineBlockTest, HandsTheLineOverAtItsCarriageReturnAndKeepsWhatFollows) {
  Put("ab\r\ncd");
  EXPECT_EQ(port_.sent, "ab\r\r");
  EXPECT_EQ(Pending(), "\ncd");
}

TEST_F(LineBlockTest, ALongerLineEndsItsPaperLineWithoutCuttingACharacterOrACode) {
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
    port_.sent.clear();
    LineBlock block(ToDriver());
    const std::string line = std::string(LineBlock::kCapacity - 1, 'a') + c.tail;
    for (char ch : line) block.PutLineByte(static_cast<uint8_t>(ch));
    EXPECT_EQ(std::string(block.pending().begin(), block.pending().end()), "\n" + c.kept);
    EXPECT_EQ(block.linesEnded(), 1);
    // The bytes handed over went to the printer with a carriage return that ends their paper
    // line; none of them twice.
    const std::string head = line.substr(0, line.size() - c.kept.size());
    EXPECT_EQ(port_.sent, head + "\r\r");
  }
}

TEST_F(LineBlockTest, ALineThatFillsTheBlockExactlyGoesOutWhole) {
  const std::string line(LineBlock::kCapacity, 'a');
  Put(line + "\r\nb");
  EXPECT_EQ(port_.sent, line + "\r\r");
  EXPECT_EQ(Pending(), "\nb");
  EXPECT_EQ(block_.linesEnded(), 0);
}

}  // namespace
}  // namespace xj
