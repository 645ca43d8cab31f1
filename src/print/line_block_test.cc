#include "print/line_block.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  LineBlock block_{driver_};
};

TEST_F(LineBlockTest, HandsTheLineOverAtItsCarriageReturnAndKeepsWhatFollows) {
  Put("ab\r\ncd");
  EXPECT_EQ(port_.sent, "ab\r\r");
  EXPECT_EQ(Pending(), "\ncd");
}

TEST_F(LineBlockTest, AFullBlockIsHandedOverWithoutCuttingACharacterOrACode) {
  struct Case {
    std::string_view name;
    std::string tail;  ///< The bytes from position 255 on.
    std::string kept;  ///< What the full block leaves for the next hand-over.
  };
  const Case kCases[] = {
      {"a single byte at the end", "xy", "y"},
      {"a character across the end", "\xD6\xD0", "\xD6\xD0"},
      {"a control code across the end", "\xFF\x03", "\xFF\x03"},
      {"a character right after the end", "x\xD6\xD0", "\xD6\xD0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    port_.sent.clear();
    LineBlock block(driver_);
    const std::string line = std::string(LineBlock::kCapacity - 1, 'a') + c.tail;
    for (char ch : line) block.PutLineByte(static_cast<uint8_t>(ch));
    EXPECT_EQ(std::string(block.pending().begin(), block.pending().end()), c.kept);
    // The bytes handed over went to the printer; none of them twice.
    EXPECT_EQ(std::count(port_.sent.begin(), port_.sent.end(), 'a'), LineBlock::kCapacity - 1);
    EXPECT_EQ(port_.sent.find('\xD6'), std::string::npos);
  }
}

}  // namespace
}  // namespace xj
