// The host's printer targets: files, devices and commands, what they report, when they have taken
// a copy and a job, and how a retry brings them back.
#include "platform/printer_target.h"

#include <gtest/gtest.h>
#if XJ_HAVE_MOUNT
#include <sys/mount.h>
#endif
#if XJ_HAVE_DEV_NODES
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/temp_folder.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

/// A printer file's name: the default, which is a file on every system.
constexpr std::string_view kPrinterFile = kDefaultPrinterTarget;

/// What the host says of a file in a folder that does not exist; Windows says it in the words of
/// its own language, so there only that the file did not open is certain.
#ifdef _WIN32
constexpr std::string_view kNoFolder = "Cannot open printer target";
#else
constexpr std::string_view kNoFolder = "No such file or directory";
#endif

/// The print command of the tests (testing/print_command.cc), built beside them, with its steps.
std::string PrintCommand(const std::string& steps) {
  const std::string path = (fs::current_path() / "print_command").string();
#ifdef _WIN32
  return "|\"" + path + "\" " + steps;
#else
  // The shell gives way to it, so that the command is the only one to hold the pipe.
  return "|exec '" + path + "' " + steps;
#endif
}

/// A path quoted as a step's operand.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

class PrinterTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder("xj-printer-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { RemoveFolder(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  PrinterReport Reports() {
    return [this](const std::string& m) { reports_.push_back(m); };
  }
  bool Reported(std::string_view part) const {
    for (const std::string& r : reports_) {
      if (r.find(part) != std::string::npos) return true;
    }
    return false;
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

// Sends the stream as the printer driver does: a status read before every byte, and a wait
// while the printer is busy. False when the printer failed or stayed busy for seconds.
bool SendStream(PrinterPort& port, std::string_view stream) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (char c : stream) {
    uint8_t status;
    while ((status = port.Status()) == printer_status::kBusy) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (status != printer_status::kReady) return false;
    port.Send(static_cast<uint8_t>(c));
  }
  return true;
}

// Asks whether the printer has taken everything until it says yes or no.
PrinterTake TakeAll(PrinterPort& port, bool end_job) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  PrinterTake take;
  while ((take = port.TakeAll(end_job)) == PrinterTake::kPending &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return take;
}

TEST(KindOfPrinterTarget, TellsCommandsDevicesAndFiles) {
  struct Case {
    std::string_view target;
    PrinterTargetKind kind;
  };
  // Devices have names of their own on each system.
  const Case kCases[] = {
      {"|lp", PrinterTargetKind::kCommand},
      {kDefaultPrinterTarget, PrinterTargetKind::kFile},
      {"", PrinterTargetKind::kFile},
#ifdef _WIN32
      {"LPT1.PRN", PrinterTargetKind::kDevice},
      {"\\\\.\\USB001", PrinterTargetKind::kDevice},
      {"//./LPT1", PrinterTargetKind::kDevice},
      {"C:\\letters\\lpt2.txt", PrinterTargetKind::kDevice},
      {"prn", PrinterTargetKind::kDevice},
      {"LPT10.PRN", PrinterTargetKind::kFile},
      {"PRINTER.PRN", PrinterTargetKind::kFile},
#else
      {"LPT1.PRN", PrinterTargetKind::kFile},
      {"/dev/usb/lp0", PrinterTargetKind::kDevice},
      {"/dev/../tmp/x.prn", PrinterTargetKind::kFile},
      {"//dev//lp0", PrinterTargetKind::kDevice},
      {"/tmp/dev/lp0", PrinterTargetKind::kFile},
#endif
  };
  for (const Case& c : kCases) EXPECT_EQ(KindOfPrinterTarget(c.target), c.kind) << c.target;
}

TEST_F(PrinterTargetTest, AFileIsAppendedToAndHoldsEveryByteOnceTaken) {
  const std::string file(kPrinterFile);
  std::ofstream(Path(file), std::ios::binary) << "earlier";
  const std::string stream = TestStream();
  HostPrinterPort port(Path(file), Reports());
  ASSERT_TRUE(SendStream(port, stream));
  EXPECT_LT(Get(file).size(), 7 + stream.size()) << "the tail waits in the buffer";
  EXPECT_EQ(TakeAll(port, false), PrinterTake::kTaken);
  EXPECT_EQ(Get(file), "earlier" + stream);
  // The next job opens the file again and appends to it.
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  ASSERT_TRUE(SendStream(port, "x\f"));
  EXPECT_EQ(Get(file), "earlier" + stream + "x\f") << "a page is out at its form feed";
  port.Send('y');
  EXPECT_TRUE(port.Finish());
  EXPECT_EQ(Get(file), "earlier" + stream + "x\fy");
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(port.log(), "");
}

TEST_F(PrinterTargetTest, AFileIsCreatedWhenMissing) {
  {
    HostPrinterPort port(Path("new.prn"), Reports());
    port.Send('a');
  }
  EXPECT_EQ(Get("new.prn"), "a");
}

TEST_F(PrinterTargetTest, ATargetThatCannotBeOpenedIsReportedAndOpenedAgainAtARetry) {
  fs::create_directory(Path("folder"));
  const std::string later = "later/" + std::string(kPrinterFile);
  struct Case {
    std::string target;
    std::string_view reason;
  };
  const Case kCases[] = {
      {"", "No printer target"},      {"|", "No printer command"},
      {"| \t", "No printer command"}, {Path("folder"), "is a directory"},
      {Path(later), kNoFolder},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.target);
    reports_.clear();
    HostPrinterPort port(c.target, Reports());
    EXPECT_EQ(port.Status(), printer_status::kFailed);
    EXPECT_TRUE(Reported(c.reason)) << (reports_.empty() ? "" : reports_[0]);
    EXPECT_EQ(port.TakeAll(true), PrinterTake::kFailed);
    EXPECT_NE(port.log().find(c.reason), std::string::npos);
  }
  // A folder made after the failure lets the retry open the file; nothing sent before is lost.
  HostPrinterPort port(Path(later), Reports());
  port.Send('a');
  EXPECT_EQ(port.Status(), printer_status::kFailed);
  fs::create_directory(Path("later"));
  EXPECT_EQ(port.Retry(), PrinterRetry::kResumed);
  EXPECT_EQ(port.Status(), printer_status::kReady);
  port.Send('b');
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_EQ(Get(later), "ab");
}

TEST_F(PrinterTargetTest, AMissingDeviceIsNeverCreatedAndIsOpenedOnceItIsThere) {
#ifdef _WIN32
  const std::string device = "\\\\.\\XJTESTPRINTER";
#else
  const std::string device = "/dev/xj-test-printer-" + std::to_string(getpid());
#endif
  HostPrinterPort port(device, Reports());
  EXPECT_EQ(port.Status(), printer_status::kFailed);
  EXPECT_TRUE(Reported(device + " does not exist"));
  EXPECT_FALSE(fs::exists(device)) << "the device path became a file";
  port.Send('a');
  EXPECT_FALSE(fs::exists(device));
#if XJ_HAVE_DEV_NODES
  // The printer is plugged in: a device node that takes the bytes (the one of /dev/null).
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node to plug in: " << std::strerror(errno);
  }
  EXPECT_EQ(port.Retry(), PrinterRetry::kResumed);
  EXPECT_EQ(port.Status(), printer_status::kReady);
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  unlink(device.c_str());
#endif
}

#if XJ_HAVE_DEV_NODES
TEST_F(PrinterTargetTest, ADeviceIsWrittenThroughAndFailsWhenItRefusesTheBytes) {
  if (access("/dev/null", W_OK) != 0 || access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "/dev/null and /dev/full are needed";
  }
  HostPrinterPort taking("/dev/null", Reports());
  HostPrinterPort full("/dev/full", Reports());
  taking.Send('a');
  full.Send('a');
  EXPECT_EQ(taking.Status(), printer_status::kReady);
  EXPECT_EQ(full.Status(), printer_status::kFailed);
  EXPECT_EQ(full.Status(), printer_status::kFailed) << "it stays failed until a retry";
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("/dev/full"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("No space left on device"), std::string::npos) << reports_[0];
  EXPECT_EQ(full.Retry(), PrinterRetry::kResumed);
  EXPECT_EQ(full.Status(), printer_status::kFailed);
  EXPECT_EQ(reports_.size(), 2u) << "the retry failed again, and says so";
}
#endif  // XJ_HAVE_DEV_NODES

#ifdef _WIN32
TEST_F(PrinterTargetTest, ADeviceThatIsThereTakesTheBytes) {
  // NUL is a device on every Windows: it takes everything and reports no status of its own.
  HostPrinterPort port("NUL", Reports());
  ASSERT_TRUE(SendStream(port, TestStream()));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_TRUE(reports_.empty()) << reports_[0];
}
#endif

#if XJ_HAVE_MOUNT
class FullDiskPrinterTest : public PrinterTargetTest {
 protected:
  void SetUp() override {
    PrinterTargetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount(dir_.c_str());
    PrinterTargetTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_F(FullDiskPrinterTest, AFullDiskStopsThePrinterUntilThereIsRoomAndLosesNoByte) {
  const std::string stream = TestStream() + TestStream() + TestStream();
  std::error_code ec;
  const size_t free_space = fs::space(dir_, ec).available;
  ASSERT_FALSE(ec);
  // The disk fills at different bytes of the stream: within the first buffer, later, at its end.
  for (size_t room : {size_t{4096}, size_t{12288}, size_t{40960}, stream.size() - 4096}) {
    SCOPED_TRACE(room);
    reports_.clear();
    fs::remove(Path("LPT1.PRN"));
    fs::remove(Path("FILLER"));
    std::ofstream(Path("FILLER"), std::ios::binary) << std::string(free_space - room, 'f');
    HostPrinterPort port(Path("LPT1.PRN"), Reports());
    size_t sent = 0;
    while (sent < stream.size() && port.Status() == printer_status::kReady) {
      port.Send(static_cast<uint8_t>(stream[sent++]));
    }
    PrinterTake take = sent < stream.size() ? PrinterTake::kFailed : TakeAll(port, false);
    ASSERT_EQ(take == PrinterTake::kFailed ? port.TakeAll(false) : take, PrinterTake::kFailed);
    EXPECT_TRUE(Reported("No space left on device"));
    EXPECT_LT(Get("LPT1.PRN").size(), sent) << "a file on a full disk took every byte";
    // The driver stops at the failure: only the bytes of the line it was composing follow.
    EXPECT_LE(sent, Get("LPT1.PRN").size() + HostPrinterPort::kBufferSize);
    fs::remove(Path("FILLER"));
    EXPECT_EQ(port.Retry(), PrinterRetry::kResumed);
    ASSERT_TRUE(SendStream(port, std::string_view(stream).substr(sent)));
    EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
    EXPECT_EQ(Get("LPT1.PRN"), stream);
  }
}
#endif  // XJ_HAVE_MOUNT

TEST_F(PrinterTargetTest, ACommandGetsTheBytesAFileGetsAndEachJobIsOneRunOfTheCommand) {
  const std::string stream = TestStream();
  HostPrinterPort file(Path("file.prn"), Reports());
  HostPrinterPort command(PrintCommand("copy " + Quoted(Path("piped.prn")) + " append " +
                                       Quoted(Path("jobs")) + " job"),
                          Reports());
  ASSERT_TRUE(SendStream(file, stream));
  ASSERT_TRUE(SendStream(command, stream));
  EXPECT_EQ(TakeAll(command, false), PrinterTake::kTaken);
  EXPECT_EQ(Get("jobs"), "") << "the copy is taken, the job goes on";
  EXPECT_EQ(TakeAll(command, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("piped.prn"), stream) << "the job is out when it ends, not when the program ends";
  EXPECT_EQ(Get("jobs"), "job\n");
  ASSERT_TRUE(SendStream(command, "second"));
  EXPECT_EQ(TakeAll(command, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("jobs"), "job\njob\n") << "the next job starts the command anew";
  EXPECT_EQ(TakeAll(file, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("piped.prn"), Get("file.prn") + "second");
  EXPECT_TRUE(reports_.empty()) << reports_[0];
}

TEST_F(PrinterTargetTest, ACommandThatFailsIsReportedWithWhatItSaidAndStartsAnewAtARetry) {
  struct Case {
    std::string name;
    std::string command;
    bool end_job;             // the failure shows at the end of the job, not of the copy
    std::string_view status;  // part of the status-row report
    std::string_view said;    // part of the log: what the command wrote on its standard error
  };
  const Case kCases[] = {
    {"exits before reading", PrintCommand("exit 3"), false, "exit status 3", ""},
    {"says why and exits", PrintCommand("say \"lp: no such queue\" exit 1"), false,
     "lp: no such queue (printer command ended, exit status 1)", "lp: no such queue"},
    {"fails after reading it all", PrintCommand("drain say \"job rejected\" exit 2"), true,
     "job rejected (printer command ended, exit status 2)", "job rejected"},
#ifdef _WIN32
    // cmd.exe says, in the system's language, that it knows no such program, and exits so.
    {"cannot start", "|C:\\nonexistent\\xj-print-command", false, "exit status 9009", ""},
#endif
#if XJ_HAVE_POSIX_SHELL
    {"cannot start", "|/nonexistent/xj-print-command", false, "not found", "not found"},
    {"is killed", "|kill -9 $$", false, "signal 9", ""},
#endif
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    HostPrinterPort port(c.command, Reports());
    bool all_sent = SendStream(port, "Dear sir\r\n");
    EXPECT_EQ(all_sent ? TakeAll(port, c.end_job) : port.TakeAll(c.end_job), PrinterTake::kFailed);
    EXPECT_EQ(port.Status(), printer_status::kFailed);
    EXPECT_TRUE(Reported(c.status)) << (reports_.empty() ? "" : reports_.back());
    EXPECT_NE(port.log().find(c.said), std::string::npos) << port.log();
    EXPECT_EQ(port.Retry(), PrinterRetry::kRestarted);
  }
}

TEST_F(PrinterTargetTest, ACommandThatRecoversIsStartedAnewAndGetsTheWholeCopy) {
  // The command fails until a flag file exists, as a queue that was not yet set up.
  const std::string flag = Path("queue-ready");
  HostPrinterPort port(PrintCommand("require " + Quoted(flag) + " copy " + Quoted(Path("out"))),
                       Reports());
  ASSERT_TRUE(SendStream(port, "first try\r\n"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  std::ofstream(flag) << "";
  EXPECT_EQ(port.Retry(), PrinterRetry::kRestarted);
  ASSERT_TRUE(SendStream(port, "the copy\r\n"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("out"), "the copy\r\n");
}

TEST_F(PrinterTargetTest, ABusyCommandMakesThePrinterWaitAndNeverBlocksTheProgram) {
  // The command reads nothing for a while: its pipe fills, and the printer is busy meanwhile.
  HostPrinterPort port(PrintCommand("sleep 1000 copy " + Quoted(Path("out"))), Reports());
  const std::string stream = TestStream() + TestStream() + TestStream() + TestStream();
  int busy = 0;
  const auto start = std::chrono::steady_clock::now();
  for (char c : stream) {
    while (port.Status() == printer_status::kBusy) {
      ++busy;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    port.Send(static_cast<uint8_t>(c));
  }
  EXPECT_GT(busy, 0);
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("out"), stream);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST_F(PrinterTargetTest, AtTheEndASlowCommandGetsAllThatIsLeftAndOneThatEndedFails) {
  // The command starts reading late: the pipe and the port's buffer are full when the program
  // ends, and the end waits until the command has all of it.
  const std::string stream = TestStream() + TestStream() + TestStream();
  HostPrinterPort slow(PrintCommand("sleep 500 copy " + Quoted(Path("out"))), Reports());
  ASSERT_TRUE(SendStream(slow, stream));
  EXPECT_TRUE(slow.Finish());
  EXPECT_EQ(Get("out"), stream);
  // One that ended without reading takes nothing more, and the end does not wait for it.
  HostPrinterPort gone(PrintCommand("exit 0"), Reports());
  EXPECT_FALSE(SendStream(gone, stream + stream + stream + stream));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(gone.Finish());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(reports_.size() >= 1u);
}

TEST_F(PrinterTargetTest, ACommandThatStopsReadingFailsWithoutEndingTheProgram) {
  // Whether the pipe takes the bytes before the command closes it or not, the copy is not taken.
  HostPrinterPort port(PrintCommand("close sleep 1000"), Reports());
  if (SendStream(port, TestStream())) {
    EXPECT_EQ(TakeAll(port, false), PrinterTake::kFailed);
  }
  EXPECT_EQ(port.Status(), printer_status::kFailed);
  EXPECT_TRUE(Reported("stopped reading its input")) << port.log();
}

TEST_F(PrinterTargetTest, AJobGivenUpStartsAFreshOneAtTheNextByte) {
  HostPrinterPort port(PrintCommand("copy " + Quoted(Path("out")) + " exit 1"), Reports());
  ASSERT_TRUE(SendStream(port, "lost"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  port.Abandon();
  EXPECT_EQ(port.Status(), printer_status::kReady) << "a new command runs";
  ASSERT_TRUE(SendStream(port, "next"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  EXPECT_EQ(Get("out"), "lostnext");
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
  inner.FailAtJobEnd(FaultRecovery::kRestarts);
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kFailed);
  EXPECT_EQ(port.Retry(), PrinterRetry::kRestarted);
}

TEST(RecordingPrinterPort, FailsAfterItsCountAndComesBackAsItsRecoverySays) {
  struct Case {
    FaultRecovery recovery;
    std::string sent;
    PrinterRetry retry;
  };
  const Case kCases[] = {
      {FaultRecovery::kResumes, "abcdef", PrinterRetry::kResumed},
      {FaultRecovery::kRestarts, "abef", PrinterRetry::kRestarted},
  };
  for (const Case& c : kCases) {
    RecordingPrinterPort port;
    std::vector<std::string> reports;
    port.report = [&](const std::string& m) { reports.push_back(m); };
    port.FailAfter(2, c.recovery, 2, "gone");
    for (char ch : std::string("abcd")) port.Send(static_cast<uint8_t>(ch));
    EXPECT_EQ(port.Status(), printer_status::kFailed);
    EXPECT_EQ(port.TakeAll(false), PrinterTake::kFailed);
    EXPECT_EQ(reports, std::vector<std::string>{"gone"});
    EXPECT_EQ(port.Retry(), c.retry);
    EXPECT_TRUE(port.failing()) << "the first retry does not clear it";
    EXPECT_EQ(port.Retry(), c.retry);
    EXPECT_FALSE(port.failing());
    for (char ch : std::string("ef")) port.Send(static_cast<uint8_t>(ch));
    EXPECT_EQ(port.sent, c.sent);
    EXPECT_EQ(port.TakeAll(true), PrinterTake::kTaken);
    EXPECT_EQ(port.jobs_ended, 1);
  }
}

}  // namespace
}  // namespace xj
