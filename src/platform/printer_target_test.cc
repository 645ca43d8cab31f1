#include "platform/printer_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace xj {
namespace {

class PrinterTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/xj-printer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::unique_ptr<PrinterTarget> Open(const std::string& target) {
    std::string error;
    std::unique_ptr<PrinterTarget> port = OpenPrinterTarget(
        target, [this](const std::string& m) { reports_.push_back(m); }, &error);
    EXPECT_NE(port, nullptr) << target << ": " << error;
    return port;
  }
  // Reads the status until it is no longer ready, for at most a few seconds.
  static uint8_t StatusOnceNotReady(PrinterPort& port) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint8_t status = port.Status();
    while (status == printer_status::kReady && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      status = port.Status();
    }
    return status;
  }

  std::string dir_;
  std::vector<std::string> reports_;
};

// More bytes than the target's buffer holds, every byte value among them, form feeds included.
std::string TestStream() {
  std::string s;
  for (int round = 0; round < 100; ++round) {
    for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  }
  return s;
}

// Sends the stream with a status read now and then, as the printer driver does.
void SendStream(PrinterPort& port, const std::string& stream) {
  for (size_t i = 0; i < stream.size(); ++i) {
    if (i % 1000 == 0) {
      EXPECT_EQ(port.Status(), printer_status::kReady) << i;
    }
    port.Send(static_cast<uint8_t>(stream[i]));
  }
}

TEST(BiosStatusOfLpStatus, TranslatesTheParallelPortStatusBits) {
  struct Case {
    int lp_status;
    uint8_t bios;
  } cases[] = {
      {0xD8, 0x90},  // idle, selected, no error: ready
      {0xF0, 0xB8},  // paper end with error
      {0x58, 0x10},  // busy, selected
      {0x40, 0x08},  // busy, off line, error
      {0x00, 0x48},  // all lines low: error and acknowledge
      {0x18, 0x50},  // selected, no error, nothing else reported
  };
  for (const Case& c : cases) EXPECT_EQ(BiosStatusOfLpStatus(c.lp_status), c.bios) << c.lp_status;
}

TEST_F(PrinterTargetTest, FileTargetAppendsAndIsAlwaysReady) {
  std::ofstream(Path("LPT1.PRN"), std::ios::binary) << "earlier";
  const std::string stream = TestStream();
  {
    auto port = Open(Path("LPT1.PRN"));
    ASSERT_NE(port, nullptr);
    SendStream(*port, stream);
  }
  {
    auto port = Open(Path("LPT1.PRN"));
    ASSERT_NE(port, nullptr);
    port->Send('x');
    port->Flush();
    EXPECT_EQ(Get("LPT1.PRN"), "earlier" + stream + "x");
    port->Send('y');
  }
  EXPECT_EQ(Get("LPT1.PRN"), "earlier" + stream + "xy");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PrinterTargetTest, FileTargetHandsItsBytesOnAtAFormFeedAFlushAndAFullBuffer) {
  auto port = Open(Path("LPT1.PRN"));
  ASSERT_NE(port, nullptr);
  for (char c : std::string("line\r\n")) {
    EXPECT_EQ(port->Status(), printer_status::kReady);
    port->Send(static_cast<uint8_t>(c));
  }
  EXPECT_EQ(port->Status(), printer_status::kReady);
  EXPECT_EQ(Get("LPT1.PRN"), "") << "a status read hands nothing on";
  port->Send(0x0C);
  EXPECT_EQ(Get("LPT1.PRN"), "line\r\n\f") << "the page is out at its form feed";
  port->Send('a');
  port->Flush();
  EXPECT_EQ(Get("LPT1.PRN"), "line\r\n\fa");
  // Without a form feed the bytes go out in buffers of 16 KiB, all of them.
  const std::string text(100000, 'x');
  for (char c : text) port->Send(static_cast<uint8_t>(c));
  const size_t out = Get("LPT1.PRN").size();
  EXPECT_GT(out, 4 + 50000u);
  EXPECT_LT(out, 4 + text.size());
  port.reset();
  EXPECT_EQ(Get("LPT1.PRN"), "line\r\n\fa" + text);
}

TEST_F(PrinterTargetTest, FileTargetIsCreatedWhenMissing) {
  {
    auto port = Open(Path("new.prn"));
    ASSERT_NE(port, nullptr);
    port->Send('a');
  }
  EXPECT_EQ(Get("new.prn"), "a");
}

TEST_F(PrinterTargetTest, CommandReceivesTheBytesAFileReceives) {
  const std::string stream = TestStream();
  {
    auto file = Open(Path("file.prn"));
    auto command = Open("|cat > '" + Path("piped.prn") + "'");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(command, nullptr);
    SendStream(*file, stream);
    SendStream(*command, stream);
  }
  EXPECT_EQ(Get("file.prn"), stream);
  EXPECT_EQ(Get("piped.prn"), stream);
  EXPECT_TRUE(reports_.empty()) << reports_[0];
}

TEST_F(PrinterTargetTest, CommandThatEndsIsReportedOnceAndIsNotReadyAfter) {
  struct Case {
    std::string target;
    std::string message_part;
  } cases[] = {
      {"|exit 3", "exit status 3"},
      {"|/nonexistent/xj-print-command", "exit status 127"},
      {"|kill -9 $$", "signal 9"},
  };
  for (const Case& c : cases) {
    reports_.clear();
    auto port = Open(c.target);
    ASSERT_NE(port, nullptr);
    const uint8_t status = StatusOnceNotReady(*port);
    EXPECT_FALSE(status & printer_status::kSelected) << c.target;
    for (int i = 0; i < 100000; ++i) port->Send('z');
    EXPECT_EQ(port->Status(), status) << c.target;
    ASSERT_EQ(reports_.size(), 1u) << c.target;
    EXPECT_NE(reports_[0].find(c.message_part), std::string::npos) << reports_[0];
  }
}

TEST_F(PrinterTargetTest, CommandThatStopsReadingDoesNotEndTheProgram) {
  auto port = Open("|exec 0<&-; sleep 1");
  ASSERT_NE(port, nullptr);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (port->Status() == printer_status::kReady && std::chrono::steady_clock::now() < give_up) {
    for (int i = 0; i < 4096; ++i) port->Send('z');
  }
  EXPECT_NE(port->Status(), printer_status::kReady);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(PrinterTargetTest, DeviceIsReadyWhileItTakesTheBytes) {
  if (access("/dev/null", W_OK) != 0 || access("/dev/full", W_OK) != 0) GTEST_SKIP();
  auto taking = Open("/dev/null");
  auto full = Open("/dev/full");
  ASSERT_NE(taking, nullptr);
  ASSERT_NE(full, nullptr);
  for (int i = 0; i < 3; ++i) {
    taking->Send('a');
    full->Send('a');
    EXPECT_EQ(taking->Status(), printer_status::kReady);
    EXPECT_FALSE(full->Status() & printer_status::kSelected);
  }
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("/dev/full"), std::string::npos) << reports_[0];
}

TEST_F(PrinterTargetTest, TargetsThatCannotBeOpenedSayWhy) {
  mkdir(Path("folder").c_str(), 0755);
  for (const std::string& target : {std::string(), std::string("|"), std::string("| \t"),
                                    Path("folder"), Path("missing/LPT1.PRN")}) {
    std::string error;
    EXPECT_EQ(OpenPrinterTarget(target, nullptr, &error), nullptr) << target;
    EXPECT_FALSE(error.empty()) << target;
  }
}

TEST(OfflinePrinterPort, IsOutOfPaperForItsFirstReadsThenPassesOn) {
  RecordingPrinterPort inner;
  inner.scripted_status = {printer_status::kSelected};
  OfflinePrinterPort port(inner, 2);
  std::vector<uint8_t> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(port.Status());
  EXPECT_EQ(statuses, (std::vector<uint8_t>{0xA0, 0xA0, 0x10, 0x90}));
  EXPECT_EQ(inner.status_reads, 2);
  port.Send('q');
  EXPECT_EQ(inner.sent, "q");
}

}  // namespace
}  // namespace xj
