// The print job of a run through the built program in its headless mode, on printer targets that
// fail as real ones do: a printer file on a full disk, a device that refuses its bytes, a named
// pipe without a reader or whose reader dies, commands that fail, never read or write to a full
// disk, and lp to a scheduler that went away. For copy ways B and C and each print way: giving up
// at the printer's wait keeps every copy of the job on disk and says which; a retry once the target
// is mended hands it the whole job exactly once. The program runs through sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/private_cupsd.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Three letters from a data file, each with a name of its own, so that every letter of a job can
// be found in what the target got.
constexpr std::string_view kMaster = "@1 NAME\r\nDear ^NAME^\r\nline two\r\n\x1A";
constexpr std::string_view kNames = "Alpha\r\nBravo\r\nCharlie\r\n";
constexpr std::string_view kNotReady =
    "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.";

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

/// How the program waits at the target's failure.
enum class WaitKind {
  kForKey,    ///< A fault: every key tries the target again.
  kByItself,  ///< Off line: it comes back by itself, keys beep meanwhile.
  kTaking,    ///< The target is still taking the job: printing goes on, Ctrl-C is heard.
};

/// A run's folder and what lives beside it.
struct Scene {
  fs::path dir;
  std::string build;
  PrivateCupsd* cupsd = nullptr;
  LoopbackPrinter* printer = nullptr;
  std::vector<std::thread> helpers;
  /// A tmpfs mounted for the run, when one is.
  std::string mount;
  /// The first reader of a named pipe has gone.
  std::atomic<bool> firstReaderGone = false;
  ~Scene() {
    for (std::thread& t : helpers) t.join();
    if (!mount.empty()) ::umount(mount.c_str());
  }
  /// Runs `command` in the background, in the folder.
  void Background(const std::string& command, int delay_ms = 0) {
    const std::string line = "cd " + Quote(dir.string()) + " && " + command;
    helpers.emplace_back([line, delay_ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      if (std::system(line.c_str()) != 0) {
      }
    });
  }
  /// Mounts a small tmpfs at `name` in the folder and fills it up to `room` bytes; false where
  /// that cannot be done.
  bool FullDisk(const std::string& name, size_t room) {
    const fs::path at = dir / name;
    fs::create_directories(at);
    if (geteuid() != 0 || ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k") != 0) {
      return false;
    }
    mount = at.string();
    std::error_code ec;
    const size_t free_space = fs::space(at, ec).available;
    std::ofstream(at / "FILLER", std::ios::binary) << std::string(free_space - room, 'f');
    return true;
  }
};

/// One kind of printer target that fails.
struct Target {
  std::string name;
  WaitKind wait;
  /// Makes the target ready to fail; returns the --printer target, or "" when it cannot be made
  /// here (the test then skips, saying `why`).
  std::function<std::string(Scene&, std::string* why)> prepare;
  /// Mends the target from the background while the program waits; empty: it cannot be mended.
  std::function<void(Scene&)> mend;
  /// What the target got of the job, waiting for it up to the time given where it comes late.
  std::function<std::string(Scene&, std::chrono::milliseconds)> got;
  /// Part of what stderr says of the failure.
  std::string reason;
};

/// A target is named by its name in test names and messages.
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

/// The reading of a PDF's text, for a target that makes one.
std::string PdfText(const fs::path& pdf) {
  const std::string text = pdf.string() + ".txt";
  if (std::system(
          ("pdftotext " + Quote(pdf.string()) + " " + Quote(text) + " 2>/dev/null").c_str()) != 0) {
    return "";
  }
  return ReadWholeFile(text).value_or("");
}

std::vector<Target> Targets() {
  return {
      {"a printer file on a full disk", WaitKind::kForKey,
       [](Scene& s, std::string* why) -> std::string {
         if (!s.FullDisk("full", 256)) {
           *why = "mounting a small tmpfs needs root";
           return "";
         }
         return "full/LPT1.PRN";
       },
       [](Scene& s) { s.Background("rm full/FILLER", 300); },
       [](Scene& s, auto) { return ReadWholeFile(s.dir / "full/LPT1.PRN").value_or(""); },
       "No space left on device"},
      {"a device that refuses its bytes",
       WaitKind::kForKey,
       [](Scene& s, std::string* why) -> std::string {
         // A device node of its own, the one of /dev/full: a device is held by one run at a
         // time, and other tests print to /dev/full too.
         const fs::path node = s.dir / "FULL";
         if (mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
           *why = std::string("cannot make a device node: ") + std::strerror(errno);
           return "";
         }
         return node.string();
       },
       {},
       {},
       "No space left on device"},
      {"a named pipe without a reader", WaitKind::kByItself,
       [](Scene& s, std::string* why) -> std::string {
         if (mkfifo((s.dir / "PIPE").c_str(), 0600) != 0) {
           *why = std::string("cannot make a named pipe: ") + std::strerror(errno);
           return "";
         }
         return "PIPE";
       },
       [](Scene& s) { s.Background("cat PIPE > PIPE.OUT", 300); },
       [](Scene& s, auto) { return ReadWholeFile(s.dir / "PIPE.OUT").value_or(""); },
       "nobody reads the named pipe yet"},
      {"a named pipe whose reader dies", WaitKind::kForKey,
       [](Scene& s, std::string* why) -> std::string {
         if (mkfifo((s.dir / "PIPE").c_str(), 0600) != 0) {
           *why = std::string("cannot make a named pipe: ") + std::strerror(errno);
           return "";
         }
         // The first reader has the pipe open before the program starts, takes a few bytes and
         // goes.
         const int reader = open((s.dir / "PIPE").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         if (reader < 0) {
           *why = std::string("cannot open the named pipe: ") + std::strerror(errno);
           return "";
         }
         s.helpers.emplace_back([reader, &s] {
           pollfd in{reader, POLLIN, 0};
           char bytes[100];
           if (poll(&in, 1, 10000) == 1 && read(reader, bytes, sizeof bytes) < 0) {
           }
           close(reader);
           s.firstReaderGone = true;
         });
         return "PIPE";
       },
       // The next reader comes once the first has gone, never beside it.
       [](Scene& s) {
         s.helpers.emplace_back([&s] {
           while (!s.firstReaderGone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
           std::this_thread::sleep_for(std::chrono::milliseconds(200));
           if (std::system(("cat " + Quote((s.dir / "PIPE").string()) + " > " +
                            Quote((s.dir / "PIPE.OUT").string()))
                               .c_str()) != 0) {
           }
         });
       },
       [](Scene& s, auto) { return ReadWholeFile(s.dir / "PIPE.OUT").value_or(""); },
       "the reader of the named pipe went before it read the job"},
      {"|false",
       WaitKind::kForKey,
       [](Scene&, std::string*) -> std::string { return "|false"; },
       {},
       {},
       "Printer command ended (exit status 1) before it read the whole job: false"},
      {"a command that reads everything and exits 1", WaitKind::kForKey,
       [](Scene&, std::string*) -> std::string {
         // It fails its first job, and takes the job it is given at a retry.
         return "|if [ -e TRIED ]; then cat > CMD.OUT; else touch TRIED; cat > /dev/null; exit 1; "
                "fi";
       },
       [](Scene&) {}, [](Scene& s, auto) { return ReadWholeFile(s.dir / "CMD.OUT").value_or(""); },
       "Printer command ended (exit status 1)"},
      {"xinjian-pdf on a full disk", WaitKind::kForKey,
       [](Scene& s, std::string* why) -> std::string {
         if (!s.FullDisk("full", 4096)) {
           *why = "mounting a small tmpfs needs root";
           return "";
         }
         return "|" + Quote(s.build + "/xinjian-pdf") + " --quiet - full/LETTERS.PDF";
       },
       [](Scene& s) { s.Background("rm full/FILLER", 300); },
       [](Scene& s, auto) { return PdfText(s.dir / "full/LETTERS.PDF"); },
       "No space left on device"},
      {"|sleep 1000",
       WaitKind::kTaking,
       [](Scene&, std::string*) -> std::string { return "|sleep 1000"; },
       {},
       {},
       ""},
      {"lp to a scheduler that went away", WaitKind::kForKey,
       [](Scene& s, std::string* why) -> std::string {
         if (s.cupsd == nullptr) {
           *why = "no private cupsd";
           return "";
         }
         s.cupsd->Halt();
         return "|lp -d RAW";
       },
       [](Scene& s) {
         s.helpers.emplace_back([c = s.cupsd] {
           std::this_thread::sleep_for(std::chrono::milliseconds(300));
           std::string why_not;
           c->Resume(&why_not);
         });
       },
       [](Scene& s, std::chrono::milliseconds wait) {
         std::string job;
         s.printer->NextJob(&job, wait);
         return job;
       },
       "lp:"},
  };
}

struct PrintWayKeys {
  std::string_view name;
  std::string keys;  // the menu key, and what each of the three copies asks before it prints
};

const PrintWayKeys kPrintWays[] = {
    {"general", "<F2>"},
    {"page", "<F3>" + Repeat("<Enter><Enter>", 3)},
    {"fold", "<F4>"},
};

/// What a run of the program left.
struct Outcome {
  int status = -1;
  std::vector<std::string> copies;  // LETTER.* but the master
  std::vector<std::string> screen;
  std::string err;
  Clock::duration took{};
};

Outcome RunProgram(Scene& s, const std::string& keys, const std::string& target) {
  std::ofstream(s.dir / "KEYS", std::ios::binary) << keys;
  const std::string env = s.cupsd != nullptr ? s.cupsd->ClientEnvironment() : "";
  const std::string command =
      "cd " + Quote(s.dir.string()) + " && " + env + Quote(s.build + "/xinjian") +
      " --keys KEYS --dump-screen SCREEN --printer " + Quote(target) + " 2> ERR";
  Outcome out;
  const auto start = Clock::now();
  const int raw = std::system(command.c_str());
  out.took = Clock::now() - start;
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (const auto& entry : fs::directory_iterator(s.dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("LETTER.") && name != "LETTER.TXT") out.copies.push_back(name);
  }
  std::sort(out.copies.begin(), out.copies.end());
  std::istringstream lines(ReadWholeFile(s.dir / "SCREEN").value_or(""));
  for (std::string line; std::getline(lines, line);) out.screen.push_back(line);
  out.err = ReadWholeFile(s.dir / "ERR").value_or("");
  return out;
}

std::string Row(const Outcome& o, int row) {
  return row < static_cast<int>(o.screen.size()) ? o.screen[row] : "";
}

/// A fresh folder with the letter and its data file.
std::unique_ptr<Scene> NewScene(const std::string& build) {
  auto scene = std::make_unique<Scene>();
  scene->dir = MakeTempFolder("xj-print-job-");
  scene->build = build;
  std::ofstream(scene->dir / "LETTER.TXT", std::ios::binary) << kMaster;
  std::ofstream(scene->dir / "NAMES.DAT", std::ios::binary) << kNames;
  return scene;
}

class PrintJobTest : public testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    const char* build = std::getenv("XJ_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
    build_ = build;
    if (GetParam().name.starts_with("lp ")) {
      std::string why_not;
      if (!cupsd_.Start({}, &why_not)) GTEST_SKIP() << "no private cupsd: " << why_not;
      std::string error;
      ASSERT_TRUE(printer_.Start(&error)) << error;
      ASSERT_TRUE(cupsd_.AddQueue("RAW", printer_.DeviceUri(), "", &error)) << error;
      withCupsd_ = true;
    }
  }
  /// The job of three letters as a plain printer file gets it, printed the way `way` names.
  std::string ReferenceJob(const PrintWayKeys& way) {
    auto scene = NewScene(build_);
    RunProgram(*scene, Dialog('c') + way.keys, "REF.PRN");
    const std::string job = ReadWholeFile(scene->dir / "REF.PRN").value_or("");
    RemoveFolder(scene->dir.string());
    return job;
  }
  static std::string Dialog(char copy_way) {
    return std::string("LETTER.TXT<Enter>yNAMES.DAT<Enter>3<Enter>") + copy_way + "<Enter>";
  }
  std::unique_ptr<Scene> Prepare(std::string* target, std::string* why) {
    auto scene = NewScene(build_);
    if (withCupsd_) {
      scene->cupsd = &cupsd_;
      scene->printer = &printer_;
    }
    *target = GetParam().prepare(*scene, why);
    return scene;
  }

  std::string build_;
  PrivateCupsd cupsd_;
  LoopbackPrinter printer_;
  bool withCupsd_ = false;
};

const std::vector<std::string> kAllCopies = {"LETTER.001", "LETTER.002", "LETTER.003"};

TEST_P(PrintJobTest, GivingUpKeepsEveryCopyAndARetryOnceMendedHandsTheWholeJobOver) {
  const Target& t = GetParam();
  for (const PrintWayKeys& way : kPrintWays) {
    const std::string reference = ReferenceJob(way);
    ASSERT_FALSE(reference.empty());
    for (char copy_way : {'b', 'c'}) {
      SCOPED_TRACE(testing::Message() << way.name << " print, copy way " << copy_way);
      {
        SCOPED_TRACE("given up");
        std::string target;
        std::string why;
        auto scene = Prepare(&target, &why);
        if (target.empty()) GTEST_SKIP() << why;
        // A fault takes the Ctrl-C at its message; elsewhere the keys are seen only while the
        // program looks for one, so the letters' printing and the wait take the keys before it.
        const std::string give_up =
            t.wait == WaitKind::kForKey ? "<C-c>" : Repeat("<poll>x", 400) + "<poll><C-c>";
        const Outcome o = RunProgram(*scene, Dialog(copy_way) + way.keys + give_up, target);
        EXPECT_EQ(o.copies, kAllCopies) << o.err;
        EXPECT_NE(o.err.find(t.reason), std::string::npos) << o.err;
        EXPECT_LT(o.took, std::chrono::seconds(15));
        for (const std::string& copy : o.copies) {
          EXPECT_NE(ReadWholeFile(scene->dir / copy).value_or("").find("line two"),
                    std::string::npos)
              << copy << " is whole";
        }
        if (copy_way == 'c') {
          // The keys run out at the message that names the copies kept.
          EXPECT_EQ(o.status, 3);
          EXPECT_EQ(Row(o, 16), "          未打印完的拷贝文件存为: LETTER.001 至 LETTER.003");
          EXPECT_NE(o.err.find("The copies LETTER.001 to LETTER.003 were not printed and are kept"),
                    std::string::npos)
              << o.err;
        }
        if (t.got && t.wait == WaitKind::kForKey && !t.name.starts_with("a named pipe")) {
          EXPECT_EQ(t.got(*scene, std::chrono::seconds(1)).find("Dear"), std::string::npos)
              << "nothing of the job reached the target";
        }
        RemoveFolder(scene->dir.string());
      }
      // A target that never stops taking the job is given up only: no key ends its wait.
      if (t.wait == WaitKind::kTaking) continue;
      {
        SCOPED_TRACE("retried");
        std::string target;
        std::string why;
        auto scene = Prepare(&target, &why);
        if (t.mend) t.mend(*scene);
        // Every key tries a target that failed again, until it is mended; one that only waits
        // comes back by itself and the next key starts it. The keys left over go to the next
        // dialog.
        const Outcome o =
            RunProgram(*scene, Dialog(copy_way) + way.keys + Repeat("x", 150), target);
        for (std::thread& helper : scene->helpers) helper.join();
        scene->helpers.clear();
        if (withCupsd_) cupsd_.Resume(&why);
        EXPECT_EQ(o.status, 3);
        if (!t.mend) {
          // Nothing mends it: the keys run out at its wait, and the copies stay.
          EXPECT_EQ(o.copies, kAllCopies) << o.err;
        } else {
          EXPECT_EQ(o.copies, copy_way == 'b' ? kAllCopies : std::vector<std::string>{}) << o.err;
          const std::string got = t.got(*scene, std::chrono::seconds(30));
          if (t.name.starts_with("xinjian-pdf")) {
            // The PDF's text holds each letter once.
            for (std::string_view name : {"Alpha", "Bravo", "Charlie"}) {
              const size_t first = got.find(name);
              EXPECT_NE(first, std::string::npos) << name << " in\n" << got;
              EXPECT_EQ(got.find(name, first + 1), std::string::npos) << name << " twice";
            }
          } else {
            EXPECT_TRUE(got == reference) << "the job, once: " << got.size() << " bytes where "
                                          << reference.size() << " are due\n"
                                          << o.err;
          }
        }
        RemoveFolder(scene->dir.string());
      }
    }
  }
}

TEST(PrintJobsOnOneFile, ARunWaitsWhileAnotherHoldsThePrinterFileAndTheFileGetsWholeJobs) {
  const char* build = std::getenv("XJ_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
  const fs::path shared = MakeTempFolder("xj-shared-printer-");
  const std::string file = (shared / "OUT.PRN").string();
  auto reference = NewScene(build);
  RunProgram(*reference, "LETTER.TXT<Enter>yNAMES.DAT<Enter>3<Enter>c<Enter><F2>", "REF.PRN");
  const std::string job = ReadWholeFile(reference->dir / "REF.PRN").value_or("");
  ASSERT_FALSE(job.empty());
  // Another run holds the file for a while: this one says so, waits, and then prints.
  {
    auto scene = NewScene(build);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    std::thread release([fd] {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      close(fd);
    });
    const Outcome o =
        RunProgram(*scene, "LETTER.TXT<Enter>yNAMES.DAT<Enter>3<Enter>c<Enter><F2>x", file);
    release.join();
    EXPECT_NE(o.err.find("in use by another run"), std::string::npos) << o.err;
    EXPECT_GE(o.took, std::chrono::milliseconds(700));
    EXPECT_TRUE(o.copies.empty()) << "the job was accepted once the file was free";
    EXPECT_TRUE(ReadWholeFile(file).value_or("") == job);
    RemoveFolder(scene->dir.string());
  }
  // Two runs at once: the file holds both jobs whole, one after the other.
  fs::remove(file);
  auto first = NewScene(build);
  auto second = NewScene(build);
  std::ofstream(second->dir / "NAMES.DAT", std::ios::binary) << "Delta\r\nEcho\r\nFoxtrot\r\n";
  RunProgram(*second, "LETTER.TXT<Enter>yNAMES.DAT<Enter>3<Enter>c<Enter><F2>",
             (second->dir / "REF2.PRN").string());
  const std::string other = ReadWholeFile(second->dir / "REF2.PRN").value_or("");
  // The run that finds the file taken waits, and takes one more key once it is free.
  std::thread racing([&] {
    RunProgram(*second, "LETTER.TXT<Enter>yNAMES.DAT<Enter>3<Enter>c<Enter><F2>x", file);
  });
  RunProgram(*first, "LETTER.TXT<Enter>yNAMES.DAT<Enter>3<Enter>c<Enter><F2>x", file);
  racing.join();
  const std::string both = ReadWholeFile(file).value_or("");
  EXPECT_TRUE(both == job + other || both == other + job)
      << both.size() << " bytes where the jobs have " << job.size() << " and " << other.size();
  for (const fs::path& dir : {reference->dir, first->dir, second->dir, shared}) {
    RemoveFolder(dir.string());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, PrintJobTest, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& param) {
                           std::string name;
                           for (char c : param.param.name) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace xj
