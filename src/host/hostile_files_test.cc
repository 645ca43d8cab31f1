// Hostile inputs on real files, run by `make hostile` (not by ctest: the files take a few
// gigabytes of disk and a minute): the built program runs headless in a child process on a master
// file of 50 MB, a data file of 1 GB made of one field, and the megabyte inputs, and may use at
// most 8 MiB of memory (the largest resident set of the child, which counts the test's own pages
// before the program starts, so the program itself uses less). The files are made in a fresh
// temporary folder when the test runs and removed afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace xj {
namespace {

namespace fs = std::filesystem;

constexpr long kMemoryLimitKib = 8 * 1024;
constexpr size_t kMegabyte = 1 << 20;

/// How a run of the program ended.
struct Outcome {
  int status = -1;     ///< Exit status.
  long maxRssKib = 0;  ///< The largest resident set the program had.
  std::string row11;   ///< Row 11 of the screen at the end: where the program waited.
};

/// Row 11 of a run that ended and went on to the next run's first question.
constexpr std::string_view kFirstQuestion = "          请输入主文件名:";

class HostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("xj-hostile-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    program_ = fs::path(XJ_PROGRAM);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Empties the folder, writes the master file M.TXT (and, when `data` is given, D.DAT) by the
  /// writers, runs the program on `keys` in the folder and returns how it ended.
  Outcome Run(const std::string& name, const std::function<void(std::ostream&)>& master,
              const std::function<void(std::ostream&)>& data, const std::string& keys) {
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    Write("M.TXT", master);
    if (data) Write("D.DAT", data);
    Write("keys", [&](std::ostream& out) { out << keys; });
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl(program_.c_str(), program_.c_str(), "--keys", "keys", "--dump-screen", "screen",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, ""};
    std::ifstream screen(dir_ / "screen");
    for (int row = 0; row <= 11 && std::getline(screen, outcome.row11); ++row) {
    }
    std::printf("%s: exit %d, %ld KiB at most\n", name.c_str(), outcome.status, outcome.maxRssKib);
    return outcome;
  }
  void Write(const std::string& file, const std::function<void(std::ostream&)>& writer) {
    std::ofstream out(dir_ / file, std::ios::binary | std::ios::trunc);
    writer(out);
  }
  /// The text of a copy file before its closing 0x1A bytes, and whether it is whole blocks.
  std::string CopyText(const std::string& file, bool* whole) {
    std::ifstream in(dir_ / file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    size_t end = bytes.find_last_not_of('\x1A') + 1;
    *whole = bytes.size() % 128 == 0 && bytes.size() - end >= 128;
    return bytes.substr(0, end);
  }

  fs::path dir_;
  fs::path program_;
};

TEST_F(HostileFilesTest, AMasterFileOf50MB) {
  const std::string line = std::string(98, 'm') + "\r\n";
  const size_t lines = 50 * kMegabyte / line.size();
  Outcome o = Run(
      "master of 50 MB",
      [&](std::ostream& out) {
        for (size_t i = 0; i < lines; ++i) out << line;
        out << '\x1A';
      },
      nullptr, "M.TXT<Enter>n1<Enter>a");
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.row11, kFirstQuestion);
  EXPECT_LT(o.maxRssKib, kMemoryLimitKib);
  bool whole = false;
  std::string copy = CopyText("M.001", &whole);
  EXPECT_TRUE(whole);
  ASSERT_EQ(copy.size(), lines * line.size());
  EXPECT_EQ(copy.find_first_not_of(line.substr(0, 98) + "\r\n"), std::string::npos);
}

TEST_F(HostileFilesTest, ADataFileOf1GBOfOneField) {
  Outcome o = Run(
      "data file of 1 GB, one field", [](std::ostream& out) { out << "@1 f\r\n^f^\r\n\x1A"; },
      [](std::ostream& out) {
        const std::string chunk(kMegabyte, 'd');
        for (int i = 0; i < 1024; ++i) out << chunk;
      },
      "M.TXT<Enter>yD.DAT<Enter>1<Enter>a<Enter>");
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.row11, kFirstQuestion);
  EXPECT_LT(o.maxRssKib, kMemoryLimitKib);
  bool whole = false;
  EXPECT_EQ(CopyText("M.001", &whole), std::string(100, 'd') + "\r\n") << "the value is cut";
  EXPECT_TRUE(whole);
}

TEST_F(HostileFilesTest, MegabyteLinesParagraphsAndTenThousandDeclarations) {
  struct Case {
    std::string name;
    std::function<void(std::ostream&)> master;
    size_t copy_bytes;  // of the copy's text, line ends and fillers included
  } kCases[] = {
      {"a line of 1 MB",
       [](std::ostream& out) { out << std::string(kMegabyte, 'x') << "\r\n\x1A"; }, kMegabyte + 2},
      {"a re-flowed paragraph of 1 MB without a blank",
       [](std::ostream& out) {
         out << "@R\r\n"
             << std::string(60, 'a') << "\r\r\n"
             << std::string(kMegabyte, 'w') << "\r\n\x1A";
       },
       0},
      {"10,000 declarations",
       [](std::ostream& out) {
         for (int i = 0; i < 10000; ++i) out << "@3 v" << i % 50 << "," << i << "\r\n";
         out << "^v0^\r\n\x1A";
       },
       6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = Run(c.name, c.master, nullptr, "M.TXT<Enter>n1<Enter>a");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.row11, kFirstQuestion);
    EXPECT_LT(o.maxRssKib, kMemoryLimitKib);
    bool whole = false;
    std::string copy = CopyText("M.001", &whole);
    EXPECT_TRUE(whole);
    if (c.copy_bytes != 0) {
      EXPECT_EQ(copy.size(), c.copy_bytes);
    }
  }
}

}  // namespace
}  // namespace xj
