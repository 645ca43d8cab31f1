// The host's printer targets: files, devices, named pipes and commands, what they report, when they
// have accepted a job, how a retry hands it over again, and what giving it up leaves.
#include "platform/printer_target.h"

#include <gtest/gtest.h>
#if XJ_HAVE_MOUNT
#include <sys/mount.h>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
  // 100 rounds of 256 values make 25,600 bytes. Zero bytes, line ends and control codes are
  // included, so a target that translated or cut the stream would show.
  for (int round = 0; round < 100; ++round) {
    for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  }
  return s;
}

// Sends the stream as the printer driver does: a status read before every byte. False when the
// printer was not ready.
bool SendStream(PrinterPort& port, std::string_view stream) {
  for (char c : stream) {
    if (port.Status() != printer_status::kReady) return false;
    port.Send(static_cast<uint8_t>(c));
  }
  return true;
}

// Asks whether the printer has taken everything until it says yes or no, as the print module's
// wait does; the longest single call is kept in `longest`.
PrinterTake TakeAll(PrinterPort& port, bool end_job,
                    std::chrono::steady_clock::duration* longest = nullptr) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  PrinterTake take;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    take = port.TakeAll(end_job);
    const auto took = std::chrono::steady_clock::now() - start;
    if (longest != nullptr && took > *longest) *longest = took;
    if (take != PrinterTake::kPending || std::chrono::steady_clock::now() > give_up) return take;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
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

TEST_F(PrinterTargetTest, AFileGetsEachJobWholeAtItsEndAndNothingBefore) {
  const std::string file(kPrinterFile);
  std::ofstream(Path(file), std::ios::binary) << "earlier";
  const std::string stream = TestStream();
  HostPrinterPort port(Path(file), Reports());
  ASSERT_TRUE(SendStream(port, stream));
  EXPECT_EQ(TakeAll(port, false), PrinterTake::kTaken) << "the copy is in the job";
  EXPECT_EQ(Get(file), "earlier") << "nothing reaches the file before the job ends";
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_TRUE(Get(file) == "earlier" + stream) << Get(file).size() << " bytes";
  // The next job is appended in its turn.
  ASSERT_TRUE(SendStream(port, "x\f"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_TRUE(Get(file) == "earlier" + stream + "x\f") << Get(file).size() << " bytes";
  EXPECT_TRUE(reports_.empty()) << reports_[0];
  EXPECT_EQ(port.log(), "");
  // A file that was missing is made for the job.
  HostPrinterPort fresh(Path("new.prn"), Reports());
  fresh.Send('a');
  EXPECT_EQ(TakeAll(fresh, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("new.prn"), "a");
}

TEST_F(PrinterTargetTest, AJobThatWasNeverHandedOverIsGivenUpAtTheEndAndTheLogSaysSo) {
  {
    HostPrinterPort port(Path("never.prn"), Reports());
    port.Send('a');
    EXPECT_EQ(TakeAll(port, false), PrinterTake::kTaken);
    EXPECT_FALSE(port.Finish());
    EXPECT_NE(port.log().find("not printed"), std::string::npos) << port.log();
  }
  EXPECT_FALSE(fs::exists(Path("never.prn")));
  HostPrinterPort idle(Path("idle.prn"), Reports());
  EXPECT_TRUE(idle.Finish()) << "no job, nothing given up";
}

TEST_F(PrinterTargetTest, ATargetThatCannotBeOpenedIsReportedAndTheJobHandedOverAtARetry) {
  fs::create_directory(Path("folder"));
  const std::string later = "later/" + std::string(kPrinterFile);
  struct Case {
    std::string target;
    std::string_view reason;
    bool at_start;  // said at the first status read, before anything is printed
  };
  const Case kCases[] = {
      {"", "No printer target", true},      {"|", "No printer command", true},
      {"| \t", "No printer command", true}, {Path("folder"), "is a directory", true},
      {Path(later), kNoFolder, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.target);
    reports_.clear();
    HostPrinterPort port(c.target, Reports());
    if (c.at_start) {
      EXPECT_EQ(port.Status(), printer_status::kFailed);
    } else {
      ASSERT_TRUE(SendStream(port, "a"));
      EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
      EXPECT_EQ(port.Status(), printer_status::kFailed) << "failed until a retry";
    }
    EXPECT_TRUE(Reported(c.reason)) << (reports_.empty() ? "" : reports_[0]);
    EXPECT_NE(port.log().find(c.reason), std::string::npos);
  }
  // A folder made after the failure lets the retry hand the job over; nothing of it is lost,
  // and the status row is cleared.
  reports_.clear();
  HostPrinterPort port(Path(later), Reports());
  ASSERT_TRUE(SendStream(port, "ab"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  fs::create_directory(Path("later"));
  port.Retry();
  EXPECT_EQ(port.Status(), printer_status::kReady);
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_EQ(Get(later), "ab");
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back(), "") << "the reason is cleared once the target takes the job";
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
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  EXPECT_FALSE(fs::exists(device));
#if XJ_HAVE_DEV_NODES
  // The printer is plugged in: a device node that takes the bytes (the one of /dev/null).
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node to plug in: " << std::strerror(errno);
  }
  port.Retry();
  EXPECT_EQ(port.Status(), printer_status::kReady);
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  unlink(device.c_str());
#endif
}

#if XJ_HAVE_DEV_NODES
TEST_F(PrinterTargetTest, ADeviceTakesTheJobAtItsEndAndFailsWhenItRefusesTheBytes) {
  if (access("/dev/null", W_OK) != 0 || access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "/dev/null and /dev/full are needed";
  }
  HostPrinterPort taking("/dev/null", Reports());
  HostPrinterPort full("/dev/full", Reports());
  ASSERT_TRUE(SendStream(taking, "a"));
  ASSERT_TRUE(SendStream(full, "a"));
  EXPECT_EQ(TakeAll(taking, true), PrinterTake::kTaken);
  EXPECT_EQ(TakeAll(full, true), PrinterTake::kFailed);
  EXPECT_EQ(full.Status(), printer_status::kFailed) << "it stays failed until a retry";
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("/dev/full"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("No space left on device"), std::string::npos) << reports_[0];
  full.Retry();
  EXPECT_EQ(TakeAll(full, true), PrinterTake::kFailed);
  EXPECT_EQ(reports_.back().find("No space"), reports_[0].find("No space"))
      << "the retry failed again, and says so";
  full.Abandon();
  EXPECT_EQ(full.Status(), printer_status::kReady) << "a job given up leaves the device free";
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

TEST_F(FullDiskPrinterTest, AFullDiskHoldsTheJobUntilThereIsRoomAndGetsItExactlyOnce) {
  const std::string stream = TestStream() + TestStream() + TestStream();
  std::error_code ec;
  const size_t free_space = fs::space(dir_, ec).available;
  ASSERT_FALSE(ec);
  // The disk fills at different bytes of the job: within the first piece, later, at its end.
  for (size_t room : {size_t{4096}, size_t{12288}, size_t{40960}, stream.size() - 4096}) {
    SCOPED_TRACE(room);
    reports_.clear();
    fs::remove(Path("LPT1.PRN"));
    fs::remove(Path("FILLER"));
    std::ofstream(Path("LPT1.PRN"), std::ios::binary) << "earlier";
    std::ofstream(Path("FILLER"), std::ios::binary) << std::string(free_space - room, 'f');
    HostPrinterPort port(Path("LPT1.PRN"), Reports());
    ASSERT_TRUE(SendStream(port, stream)) << "the job is spooled elsewhere";
    EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed) << fs::space(dir_, ec).available;
    EXPECT_TRUE(Reported("No space left on device"));
    EXPECT_EQ(port.Status(), printer_status::kFailed);
    fs::remove(Path("FILLER"));
    port.Retry();
    EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
    EXPECT_TRUE(Get("LPT1.PRN") == "earlier" + stream)
        << "the whole job, once: " << Get("LPT1.PRN").size() << " bytes";
  }
  // Given up, the job leaves nothing of itself in the file.
  fs::remove(Path("LPT1.PRN"));
  std::ofstream(Path("LPT1.PRN"), std::ios::binary) << "earlier";
  std::ofstream(Path("FILLER"), std::ios::binary) << std::string(free_space - 20000, 'f');
  HostPrinterPort port(Path("LPT1.PRN"), Reports());
  ASSERT_TRUE(SendStream(port, stream));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  port.Abandon();
  EXPECT_TRUE(Get("LPT1.PRN") == "earlier") << Get("LPT1.PRN").size() << " bytes";
}
#endif  // XJ_HAVE_MOUNT

TEST_F(PrinterTargetTest, TwoRunsOnOnePrinterFileNeverMixTheirJobs) {
  // A job larger than one step of the hand-over keeps the file locked while it goes out.
  std::string big;
  while (big.size() <= 2 * HostPrinterPort::kHandOverStep) big += TestStream();
  HostPrinterPort first(Path("shared.prn"), Reports());
  HostPrinterPort second(Path("shared.prn"), Reports());
  ASSERT_TRUE(SendStream(first, big));
  ASSERT_TRUE(SendStream(second, "second job"));
  ASSERT_EQ(first.TakeAll(true), PrinterTake::kPending);
  EXPECT_EQ(second.TakeAll(true), PrinterTake::kFailed);
  EXPECT_EQ(second.Status(), printer_status::kOffLine) << "it waits, and comes back by itself";
  EXPECT_TRUE(Reported("in use by another run"));
  EXPECT_EQ(TakeAll(first, true), PrinterTake::kTaken);
  EXPECT_EQ(second.Status(), printer_status::kReady);
  EXPECT_EQ(TakeAll(second, true), PrinterTake::kTaken);
  EXPECT_TRUE(Get("shared.prn") == big + "second job") << Get("shared.prn").size() << " bytes";
  EXPECT_EQ(reports_.back(), "");
}

TEST_F(PrinterTargetTest, ACommandRunsForEachJobAndGetsTheWholeJobAtItsEnd) {
  const std::string stream = TestStream();
  HostPrinterPort command(PrintCommand("copy " + Quoted(Path("piped.prn")) + " append " +
                                       Quoted(Path("jobs")) + " job"),
                          Reports());
  ASSERT_TRUE(SendStream(command, stream));
  EXPECT_EQ(TakeAll(command, false), PrinterTake::kTaken);
  EXPECT_FALSE(fs::exists(Path("jobs"))) << "the command starts when the job ends";
  EXPECT_EQ(TakeAll(command, true), PrinterTake::kTaken);
  EXPECT_TRUE(Get("piped.prn") == stream) << Get("piped.prn").size() << " bytes";
  EXPECT_EQ(Get("jobs"), "job\n");
  ASSERT_TRUE(SendStream(command, "second"));
  EXPECT_EQ(TakeAll(command, true), PrinterTake::kTaken);
  EXPECT_EQ(Get("jobs"), "job\njob\n") << "the next job starts the command anew";
  EXPECT_TRUE(Get("piped.prn") == stream + "second") << Get("piped.prn").size() << " bytes";
  EXPECT_TRUE(reports_.empty()) << reports_[0];
}

TEST_F(PrinterTargetTest, ACommandHearsTheFoldWidthOfItsJobAndNothingElse) {
  HostPrinterPort port(PrintCommand("drain getenv XINJIAN_FOLD " + Quoted(Path("fold"))),
                       Reports());
  for (char fold : {'C', '\0', 'A'}) {
    port.DescribeJob({fold});
    ASSERT_TRUE(SendStream(port, "job"));
    EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  }
  EXPECT_EQ(Get("fold"), "C\n(unset)\nA\n");
}

TEST_F(PrinterTargetTest, ACommandThatFailsIsReportedWithWhatItSaidAndGetsTheWholeJobAgain) {
  struct Case {
    std::string name;
    std::string command;
    std::string_view status;  // part of the status-row report
    std::string_view said;    // part of the log: what the command wrote on its standard error
  };
  const Case kCases[] = {
    {"exits before reading", PrintCommand("exit 3"), "exit status 3", ""},
    {"ends well before reading it all", PrintCommand("exit 0"),
     "(exit status 0) before it read the whole job", ""},
    {"says why and exits", PrintCommand("say \"lp: no such queue\" exit 1"),
     "lp: no such queue (printer command ended, exit status 1", "lp: no such queue"},
    {"fails after reading it all", PrintCommand("drain say \"job rejected\" exit 2"),
     "job rejected (printer command ended, exit status 2)", "job rejected"},
#ifdef _WIN32
    // cmd.exe says, in the system's language, that it knows no such program, and exits so.
    {"cannot start", "|C:\\nonexistent\\xj-print-command", "exit status 9009", ""},
#endif
#if XJ_HAVE_POSIX_SHELL
    {"cannot start", "|/nonexistent/xj-print-command", "not found", "not found"},
    {"is killed", "|kill -9 $$", "signal 9", ""},
#endif
  };
  const std::string job = TestStream();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    HostPrinterPort port(c.command, Reports());
    ASSERT_TRUE(SendStream(port, job));
    EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
    EXPECT_EQ(port.Status(), printer_status::kFailed);
    EXPECT_TRUE(Reported(c.status)) << (reports_.empty() ? "" : reports_.back());
    EXPECT_NE(port.log().find(c.said), std::string::npos) << port.log();
  }
  // One that fails until its queue is there gets the whole job, once, at the retry after that.
  const std::string flag = Path("queue-ready");
  HostPrinterPort port(PrintCommand("require " + Quoted(flag) + " copy " + Quoted(Path("out"))),
                       Reports());
  ASSERT_TRUE(SendStream(port, job));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  port.Retry();
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed) << "still no queue";
  std::ofstream(flag) << "";
  port.Retry();
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  EXPECT_TRUE(Get("out") == job) << Get("out").size() << " bytes";
}

TEST_F(PrinterTargetTest, ASlowCommandNeverBlocksTheProgramAndGivingUpEndsItAtOnce) {
  // The command reads nothing for a long while: the hand-over goes on in short steps.
  const std::string stream = TestStream() + TestStream() + TestStream() + TestStream();
  HostPrinterPort slow(PrintCommand("sleep 1500 copy " + Quoted(Path("out"))), Reports());
  ASSERT_TRUE(SendStream(slow, stream));
  std::chrono::steady_clock::duration longest{};
  EXPECT_EQ(TakeAll(slow, true, &longest), PrinterTake::kTaken);
  EXPECT_TRUE(Get("out") == stream) << Get("out").size() << " bytes";
  EXPECT_LT(longest, std::chrono::milliseconds(500)) << "one step of the hand-over blocked";
  // One that would sleep for minutes ends at once when the job is given up.
  HostPrinterPort stuck(PrintCommand("sleep 600000 copy " + Quoted(Path("never"))), Reports());
  ASSERT_TRUE(SendStream(stuck, stream));
  EXPECT_EQ(stuck.TakeAll(true), PrinterTake::kPending);
  const auto start = std::chrono::steady_clock::now();
  stuck.Abandon();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(fs::exists(Path("never")));
  EXPECT_EQ(stuck.Status(), printer_status::kReady);
}

TEST_F(PrinterTargetTest, ACommandThatStopsReadingFailsWithoutEndingTheProgram) {
  // Whether the pipe takes the job before the command closes it or not, the job is not accepted.
  HostPrinterPort port(PrintCommand("close sleep 1000"), Reports());
  ASSERT_TRUE(SendStream(port, TestStream()));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  EXPECT_EQ(port.Status(), printer_status::kFailed);
  EXPECT_TRUE(Reported("stopped reading its input") || Reported("before it read the whole job"))
      << port.log();
}

#if XJ_HAVE_POSIX_SHELL
TEST_F(PrinterTargetTest, ANamedPipeIsOffLineUntilItHasAReaderAndItsJobCountsOnceAllIsRead) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  HostPrinterPort port(fifo, Reports());
  EXPECT_EQ(port.Status(), printer_status::kReady) << "nothing is opened before the job ends";
  ASSERT_TRUE(SendStream(port, "the job"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(port.Status(), printer_status::kOffLine);
  EXPECT_TRUE(Reported("nobody reads the named pipe"));
  // A reader comes: the job goes to it, and counts once it is read.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(port.Status(), printer_status::kReady);
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kPending) << "written, not yet read";
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  EXPECT_EQ(std::string(got), "the job");
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  // A reader that goes with bytes unread fails the job; a retry hands it over again whole.
  ASSERT_TRUE(SendStream(port, "again"));
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kPending);
  close(reader);
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  EXPECT_TRUE(Reported("went before it read the job")) << port.log();
  const int next = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(next, 0);
  port.Retry();
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kPending);
  char again[16] = {};
  EXPECT_EQ(read(next, again, sizeof again), 5);
  EXPECT_EQ(std::string(again), "again");
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kTaken);
  close(next);
}
#endif  // XJ_HAVE_POSIX_SHELL

TEST_F(PrinterTargetTest, AJobGivenUpLeavesAFreshPrinterForTheNext) {
  HostPrinterPort port(PrintCommand("copy " + Quoted(Path("out")) + " exit 1"), Reports());
  ASSERT_TRUE(SendStream(port, "lost"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  port.Abandon();
  EXPECT_EQ(reports_.back(), "") << "the status row no longer names the failure";
  EXPECT_EQ(port.Status(), printer_status::kReady);
  ASSERT_TRUE(SendStream(port, "next"));
  EXPECT_EQ(TakeAll(port, true), PrinterTake::kFailed);
  EXPECT_EQ(Get("out"), "lostnext") << "each job went to its own run of the command";
  // A file keeps nothing of a job given up in the middle of its hand-over.
  std::string big;
  while (big.size() <= 2 * HostPrinterPort::kHandOverStep) big += TestStream();
  std::ofstream(Path("file.prn"), std::ios::binary) << "earlier";
  HostPrinterPort file(Path("file.prn"), Reports());
  ASSERT_TRUE(SendStream(file, big));
  ASSERT_EQ(file.TakeAll(true), PrinterTake::kPending);
  EXPECT_GT(Get("file.prn").size(), 7u);
  file.Abandon();
  EXPECT_TRUE(Get("file.prn") == "earlier") << Get("file.prn").size() << " bytes";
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
  port.DescribeJob({'B'});
  EXPECT_EQ(inner.job.foldLetter, 'B');
  inner.FailAtJobEnd();
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kFailed);
  port.Retry();
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kTaken);
  port.Abandon();
  EXPECT_EQ(inner.jobs_abandoned, 1);
}

TEST(RecordingPrinterPort, FailsAfterItsCountAndResumesAtTheRetryThatClearsIt) {
  RecordingPrinterPort port;
  std::vector<std::string> reports;
  port.report = [&](const std::string& m) { reports.push_back(m); };
  port.FailAfter(2, 2, "gone");
  for (char ch : std::string("abcd")) port.Send(static_cast<uint8_t>(ch));
  EXPECT_EQ(port.Status(), printer_status::kFailed);
  EXPECT_EQ(port.TakeAll(false), PrinterTake::kFailed);
  EXPECT_EQ(reports, std::vector<std::string>{"gone"});
  port.Retry();
  EXPECT_TRUE(port.failing()) << "the first retry does not clear it";
  port.Retry();
  EXPECT_FALSE(port.failing());
  EXPECT_EQ(reports.back(), "");
  for (char ch : std::string("ef")) port.Send(static_cast<uint8_t>(ch));
  EXPECT_EQ(port.sent, "abcdef");
  EXPECT_EQ(port.TakeAll(true), PrinterTake::kTaken);
  EXPECT_EQ(port.jobs_ended, 1);
  EXPECT_EQ(port.job_ends, std::vector<size_t>{6});
}

}  // namespace
}  // namespace xj
