// Runs the built xinjian-convert as a user would: exit status, messages, files left behind, and
// memory use on a large file, several at once on one character table. The tool runs in a child
// process made with fork.
#include "convert/command_line.h"

#include <gtest/gtest.h>
#if XJ_HAVE_FORK
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gb2312.h"
#include "platform/temp_folder.h"
#include "platform/user_chars.h"

#if XJ_HAVE_FORK
namespace xj {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang is asked through __has_feature. The flag picks the
// size of the large test file.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

fs::path ToolPath() {
  const char* build_dir = std::getenv("XJ_BUILD_DIR");
  return fs::path(build_dir ? build_dir : XJ_DEFAULT_BUILD_DIR) / "xinjian-convert";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  // The stream is a temporary: it is flushed and closed at the end of the statement, before the
  // tool reads the file.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Run sets `status` to -1 when a signal ended the tool, which matches none of its exit statuses.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
  long max_rss_kb = 0;
};

class ConvertToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder("xj-convert-");
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
  }
  void TearDown() override { RemoveFolder(dir_.string()); }

  // Where the `n`th run's standard output or error is caught: beside the test's folder.
  fs::path Caught(int n, const char* stream) const {
    return dir_ / "../" / (dir_.filename().string() + "." + std::to_string(n) + "." + stream);
  }

  // In a child: runs the tool in the test's folder with stderr, and stdout unless it is left as
  // it is (`own_stdout`), into the files of run `n`.
  [[noreturn]] void Exec(const std::vector<std::string>& args, int n,
                         bool own_stdout = false) const {
    std::string tool = ToolPath().string();
    // The character table of the test's own, never the user's or the machine's.
    if (chdir(dir_.c_str()) != 0 ||
        (!own_stdout && !freopen(Caught(n, "stdout").c_str(), "w", stdout)) ||
        !freopen(Caught(n, "stderr").c_str(), "w", stderr) ||
        setenv("XINJIAN_CHARS", (dir_ / "chars.txt").c_str(), 1) != 0) {
      _exit(127);
    }
    std::vector<char*> argv{tool.data()};
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }

  // Waits for the child of run `n` and collects what it left.
  ToolRun Collect(pid_t pid, int n) const {
    ToolRun run;
    int wait_status = 0;
    rusage usage{};
    wait4(pid, &wait_status, 0, &usage);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.max_rss_kb = usage.ru_maxrss;
    run.out = ReadFile(Caught(n, "stdout"));
    run.err = ReadFile(Caught(n, "stderr"));
    fs::remove(Caught(n, "stdout"));
    fs::remove(Caught(n, "stderr"));
    return run;
  }

  // Runs the tool in the test's folder with stdout and stderr caught in files.
  ToolRun Run(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) Exec(args, 0);
    return Collect(pid, 0);
  }

  // Runs the tool once for each of `commands`, all at the same moment: every child waits until
  // the last is forked. Empty when a child cannot be made.
  std::vector<ToolRun> RunTogether(const std::vector<std::vector<std::string>>& commands) {
    int go[2];
    if (pipe(go) != 0) return {};
    std::vector<pid_t> pids;
    for (size_t n = 0; n < commands.size(); ++n) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(go[1]);
        char byte;
        // The end of the pipe, once the parent closes it, is the signal to start.
        if (read(go[0], &byte, 1) != 0) _exit(127);
        Exec(commands[n], static_cast<int>(n) + 1);
      }
      if (pid < 0) break;
      pids.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    std::vector<ToolRun> runs;
    for (size_t n = 0; n < pids.size(); ++n)
      runs.push_back(Collect(pids[n], static_cast<int>(n) + 1));
    if (pids.size() < commands.size()) runs.clear();
    return runs;
  }

  // Runs the tool in the test's folder with `input` on a pipe to its stdin and its stdout caught
  // on a pipe, as in a shell pipeline; stderr goes to `run.err` as in `Run`.
  ToolRun RunPiped(const std::vector<std::string>& args, std::string_view input) {
    int to_tool[2];
    int from_tool[2];
    if (pipe(to_tool) != 0 || pipe(from_tool) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
      dup2(to_tool[0], 0);
      dup2(from_tool[1], 1);
      close(to_tool[1]);
      close(from_tool[0]);
      Exec(args, 0, true);
    }
    close(to_tool[0]);
    close(from_tool[1]);
    std::thread writer([&]() {
      for (size_t done = 0; done < input.size();) {
        ssize_t n = write(to_tool[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(to_tool[1]);
    });
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(from_tool[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(from_tool[0]);
    writer.join();
    ToolRun run = Collect(pid, 0);
    run.out = std::move(out);
    return run;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(ConvertToolTest, ExitStatusTellsSuccessFailureAndBadUsage) {
  WriteFile(dir_ / "letter.txt", "信，\n");
  struct Case {
    std::vector<std::string> args;
    int status;
  } kCases[] = {
      {{"--help"}, kExitOk},
      {{"-h"}, kExitOk},
      {{"--version"}, kExitOk},
      {{"to-gb", "--help"}, kExitOk},
      {{"to-gb", "--master", "letter.txt", "letter.gb"}, kExitOk},
      {{"to-utf8", "--master", "--master", "letter.gb", "back.txt"}, kExitOk},
      {{"to-utf8", "letter.gb", "any.txt"}, kExitOk},
      {{"to-gb", "--data", "--", "letter.txt", "data.gb"}, kExitOk},
      {{}, kExitUsage},
      {{"convert", "letter.txt", "x"}, kExitUsage},
      {{"to-gb", "letter.txt", "x"}, kExitUsage},
      {{"to-gb", "--master", "--data", "letter.txt", "x"}, kExitUsage},
      {{"to-utf8", "letter.gb"}, kExitUsage},
      {{"to-utf8", "letter.gb", "x", "y"}, kExitUsage},
      {{"to-utf8", "--copy", "letter.gb", "x"}, kExitUsage},
      {{"to-utf8", "missing.gb", "x"}, kExitFailed},
      {{"to-gb", "--data", "letter.txt", "no-such-folder/x"}, kExitFailed},
      // A folder named as a file is a file that cannot be read, for every way a file is read.
      {{"to-gb", "--data", ".", "x"}, kExitFailed},
      {{"check", "--master", "."}, kExitFailed},
      {{"check", "--master", "letter.txt", "--data", "."}, kExitFailed},
      {{"to-gb", "--csv", "--header", "--master", ".", "letter.txt", "x"}, kExitFailed},
  };
  for (const Case& c : kCases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
    if (c.status == kExitOk) {
      EXPECT_EQ(run.err, "") << shown;
    } else {
      EXPECT_NE(run.err.find("xinjian-convert: "), std::string::npos) << shown;
    }
    if (c.status == kExitUsage) {
      EXPECT_NE(run.err.find("--help"), std::string::npos) << shown;
    }
  }
  EXPECT_NE(Run({"--help"}).out.find("Usage: xinjian-convert to-gb"), std::string::npos);
  EXPECT_EQ(Run({"-h"}).out, Run({"--help"}).out);
  const std::string version = Run({"--version"}).out;
  EXPECT_EQ(version.rfind("xinjian-convert ", 0), 0u) << version;
  EXPECT_NE(version.find("MIT License (Expat)"), std::string::npos) << version;
  EXPECT_EQ(ReadFile(dir_ / "letter.gb"), "\xD0\xC5\x82\x4B\r\n\x1A");
  EXPECT_EQ(ReadFile(dir_ / "data.gb"), "\xD0\xC5\x82\x4B\r\n");
  EXPECT_EQ(ReadFile(dir_ / "back.txt"), "信，\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"any.txt", "back.txt", "data.gb", "letter.gb",
                                               "letter.txt"}));
  // The finished file has the permissions of any new file, not those of a private temporary.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(dir_ / "letter.gb").permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(ConvertToolTest, ACharacterOutsideGb2312WritesNothing) {
  WriteFile(dir_ / "letter.txt", "信\n好😀\n");
  ToolRun run = Run({"to-gb", "--master", "letter.txt", "letter.gb"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("letter.txt:2:2: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("U+1F600"), std::string::npos) << run.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"letter.txt"});

  // The same failure with OUT already there: its old content must survive.
  WriteFile(dir_ / "letter.gb", "old");
  run = Run({"to-gb", "--master", "letter.txt", "letter.gb"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_EQ(ReadFile(dir_ / "letter.gb"), "old");
  EXPECT_EQ(Files(), (std::vector<std::string>{"letter.gb", "letter.txt"}));

  // 0xB0 begins a two-byte character that is not completed. It lies at offset 4, after the four
  // bytes of "ab" CR LF.
  WriteFile(dir_ / "bad.gb", "ab\r\n\xB0\x1A");
  run = Run({"to-utf8", "bad.gb", "bad.txt"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("bad.gb:2: byte offset 4: "), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "bad.txt"));
}

TEST_F(ConvertToolTest, WarningsGoToStderrAndTheFileIsStillWritten) {
  WriteFile(dir_ / "master.gb", "@R\r\na\r\nb\r\n\x1A");
  ToolRun run = Run({"to-utf8", "--master", "master.gb", "master.txt"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_NE(run.err.find("xinjian-convert: warning: master.gb:2: "), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "master.txt"), "@R\na\nb\n");
}

TEST_F(ConvertToolTest, ADashReadsStandardInputAndWritesStandardOutput) {
  WriteFile(dir_ / "letter.gb", "\xD0\xC5\x82\x4B\r\n\x1A");
  struct Case {
    std::vector<std::string> args;
    std::string_view input;
    std::string_view output;
  } kCases[] = {
      {{"to-gb", "--master", "-", "-"}, "信，\n", "\xD0\xC5\x82\x4B\r\n\x1A"},
      {{"to-utf8", "letter.gb", "-"}, "", "信，\n"},
      {{"to-utf8", "letter.gb", "/dev/stdout"}, "", "信，\n"},
      {{"to-utf8", "--", "-", "-"}, "\xD0\xC5\r\n", "信\n"},
  };
  for (const Case& c : kCases) {
    ToolRun run = RunPiped(c.args, c.input);
    EXPECT_EQ(run.status, kExitOk) << c.args[2] << " " << run.err;
    EXPECT_EQ(run.out, c.output) << c.args[2];
  }
  // Nothing named "-" appears, and the input file is untouched.
  EXPECT_EQ(Files(), std::vector<std::string>{"letter.gb"});
  // Standard output that is a file: /dev/stdout writes into it like "-".
  for (const char* out : {"-", "/dev/stdout"}) {
    ToolRun run = Run({"to-utf8", "letter.gb", out});
    EXPECT_EQ(run.status, kExitOk) << out << " " << run.err;
    EXPECT_EQ(run.out, "信，\n") << out;
  }

  ToolRun bad = RunPiped({"to-gb", "--data", "-", "-"}, "ab\n😀\n");
  EXPECT_EQ(bad.status, kExitFailed);
  EXPECT_NE(bad.err.find("standard input:2:1: "), std::string::npos) << bad.err;
}

TEST_F(ConvertToolTest, AFifoIsWrittenInPlace) {
  WriteFile(dir_ / "letter.gb", "\xD0\xC5\x82\x4B\r\n\x1A");
  fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&]() { received = ReadFile(fifo); });
  ToolRun run = Run({"to-utf8", "letter.gb", "fifo"});
  reader.join();
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(received, "信，\n");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(Files(), (std::vector<std::string>{"fifo", "letter.gb"}));
}

TEST_F(ConvertToolTest, ASymbolicLinkStaysAndTheFileItPointsToIsReplaced) {
  WriteFile(dir_ / "letter.gb", "\xD0\xC5\x82\x4B\r\n\x1A");
  fs::create_directory(dir_ / "sub");
  WriteFile(dir_ / "sub" / "copy.txt", "old");
  fs::permissions(dir_ / "sub" / "copy.txt", static_cast<fs::perms>(0640));
  fs::create_symlink("sub/copy.txt", dir_ / "link");
  fs::create_symlink("link", dir_ / "link-to-link");
  fs::create_symlink("sub/new.txt", dir_ / "dangling");
  for (const char* link : {"link", "link-to-link", "dangling"}) {
    ToolRun run = Run({"to-utf8", "letter.gb", link});
    EXPECT_EQ(run.status, kExitOk) << link << " " << run.err;
    EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
    EXPECT_EQ(ReadFile(dir_ / link), "信，\n") << link;
  }
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"dangling", "letter.gb", "link", "link-to-link", "sub"}));
  std::vector<std::string> in_sub;
  for (const auto& entry : fs::directory_iterator(dir_ / "sub")) {
    in_sub.push_back(entry.path().filename());
  }
  std::sort(in_sub.begin(), in_sub.end());
  EXPECT_EQ(in_sub, (std::vector<std::string>{"copy.txt", "new.txt"}));
  // The file replaced keeps its permissions.
  EXPECT_EQ(fs::status(dir_ / "sub" / "copy.txt").permissions(), static_cast<fs::perms>(0640));

  // Links that point round in a loop lead to no file: an error, and both links stay.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  ToolRun loop = Run({"to-utf8", "letter.gb", "loop-a"});
  EXPECT_EQ(loop.status, kExitFailed) << loop.err;
  EXPECT_NE(loop.err.find("loop-a"), std::string::npos) << loop.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop-a"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop-b"));
}

TEST_F(ConvertToolTest, CsvColumnsArePickedByTheNamesOfAUtf8Master) {
  WriteFile(dir_ / "letter.txt", "@1 姓名,城市\n^姓名^, ^城市^\n");
  WriteFile(dir_ / "sheet.csv", "城市,姓名\r\n\"上海市, 南京路\",李娜\r\n");
  ToolRun run =
      Run({"to-gb", "--csv", "--header", "--master", "letter.txt", "sheet.csv", "ADDR.DAT"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "ADDR.DAT"),
            "\xC0\xEE\xC4\xC8,'\xC9\xCF\xBA\xA3\xCA\xD0, "
            "\xC4\xCF\xBE\xA9\xC2\xB7'\r\n");

  WriteFile(dir_ / "other.csv", "姓名,地址\r\n李娜,上海\r\n");
  run = Run({"to-gb", "--csv", "--header", "--master", "letter.txt", "other.csv", "B.DAT"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("the columns are: 姓名, 地址"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "B.DAT"));

  struct Case {
    std::vector<std::string> args;
    std::string_view message;
  } kCases[] = {
      {{"to-gb", "--csv", "--master", "letter.txt", "sheet.csv", "x"}, "needs --header"},
      {{"to-gb", "--csv", "--delimiter", "ab", "sheet.csv", "x"}, "--delimiter"},
      {{"to-gb", "--csv", "--header", "--master"}, "--master needs"},
  };
  for (const Case& c : kCases) {
    ToolRun bad = Run(c.args);
    EXPECT_EQ(bad.status, kExitUsage) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
}

TEST_F(ConvertToolTest, CheckReportsBeforeTheRunAndTellsByItsExitStatus) {
  WriteFile(dir_ / "LETTER", "@1 NAME,CITY\r\n^NAME^ ^CITY^\r\n\x1A");
  WriteFile(dir_ / "ADDR.DAT", "Wang,Beijing\r\nLi,Shanghai\r\nZhao\r\n");
  WriteFile(dir_ / "GOOD.DAT", "Wang,Beijing\r\nLi,Shanghai\r\n");
  WriteFile(dir_ / "letter.txt", "@1 姓名\n^姓名^ ^城市^\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string_view> parts;
  } kCases[] = {
      {{"check", "--master", "LETTER", "--data", "GOOD.DAT"},
       kExitOk,
       {"GOOD.DAT: 2 records, 2 @1 variables", "2 copies", "nothing found"}},
      {{"check", "--master", "LETTER", "--data", "ADDR.DAT"},
       kExitFailed,
       {"ADDR.DAT:3: record 3 has 1 field, a copy takes 2", "3 records", "1 problem found"}},
      {{"check", "--master", "letter.txt"},
       kExitFailed,
       {"letter.txt: this looks like UTF-8 text that was not converted",
        "to-gb --master letter.txt", "letter.txt:2: ^城市^ is not declared", "2 problems found"}},
      {{"check", "--data", "GOOD.DAT"}, kExitUsage, {}},
      {{"check", "--master", "LETTER", "extra"}, kExitUsage, {}},
      {{"check", "--master", "MISSING"}, kExitFailed, {}},
  };
  for (const Case& c : kCases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back() << "\n" << run.out << run.err;
    for (std::string_view part : c.parts) {
      EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
    }
  }
}

TEST_F(ConvertToolTest, WidthLaysOutTheParagraphsOfAMaster) {
  WriteFile(dir_ / "letter.txt", "@R\n信件处理，测试。信件处理，测试。\n\nafter\n");
  ToolRun run = Run({"to-gb", "--master", "--width", "16", "letter.txt", "LETTER"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(
      ReadFile(dir_ / "LETTER"),
      "@R\r\n\xD0\xC5\xBC\xFE\xB4\xA6\xC0\xED\x82\x4B\xB2\xE2\xCA\xD4\x81\x42\r\r\n"
      "\xD0\xC5\xBC\xFE\xB4\xA6\xC0\xED\x82\x4B\xB2\xE2\xCA\xD4\x81\x42\r\n\r\nafter\r\n\x1A");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"to-gb", "--data", "--width", "16", "letter.txt", "x"},
           {"to-gb", "--master", "--width", "1", "letter.txt", "x"},
           {"to-gb", "--master", "--width", "wide", "letter.txt", "x"},
           {"to-utf8", "--master", "--width", "16", "LETTER", "x"},
       }) {
    ToolRun bad = Run(args);
    EXPECT_EQ(bad.status, kExitUsage) << args[1] << " " << args[3];
    EXPECT_NE(bad.err.find("--width"), std::string::npos) << bad.err;
  }
}

// Conversions that add characters to one table at the same moment, each in a process of its own
// as on a shared machine: under the table's lock, every character gets one code and keeps it,
// and every list comes back whole through the table they leave.
TEST_F(ConvertToolTest, ToolsAddingCharactersAtOnceGiveNoCodeTwiceAndLoseNoEntry) {
  constexpr int kTools = 4;
  constexpr char32_t kOwnFirst = 0x3400;  // CJK Extension A: ideographs GB2312 lacks
  constexpr int kOwn = 16;
  const std::string shared = "镕喆堃玥珺昇赟犇";
  constexpr int kShared = 8;
  std::vector<std::string> lists;
  std::vector<std::vector<std::string>> commands;
  for (int t = 0; t < kTools; ++t) {
    std::string own;
    for (int i = 0; i < kOwn; ++i) AppendUtf8(&own, kOwnFirst + t * kOwn + i);
    // Half of them meet the shared characters first.
    lists.push_back((t % 2 == 0 ? shared + "," + own : own + "," + shared) + "\n");
    const std::string name = "list" + std::to_string(t);
    WriteFile(dir_ / (name + ".txt"), lists.back());
    commands.push_back({"to-gb", "--data", name + ".txt", name + ".dat"});
  }
  const std::vector<ToolRun> runs = RunTogether(commands);
  ASSERT_EQ(runs.size(), static_cast<size_t>(kTools));
  // Each addition is told once, by the tool that made it: "added 镕 as 0xAAA1 to ...".
  std::map<std::string, std::string> added;  // code to character
  const std::string kAdded = "xinjian-convert: added ";
  for (const ToolRun& run : runs) {
    EXPECT_EQ(run.status, kExitOk) << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      ASSERT_TRUE(line.starts_with(kAdded)) << line;
      const size_t as = line.find(" as 0x");
      ASSERT_NE(as, std::string::npos) << line;
      const std::string character = line.substr(kAdded.size(), as - kAdded.size());
      const std::string code = line.substr(as + 4, 6);
      EXPECT_TRUE(added.emplace(code, character).second)
          << code << " given to " << added[code] << " and " << character;
    }
  }
  // No gap either: the codes given are the first ones of the rows.
  constexpr int kAll = kTools * kOwn + kShared;
  ASSERT_EQ(added.size(), static_cast<size_t>(kAll));
  for (int slot = 0; slot < kAll; ++slot) {
    EXPECT_EQ(added.count(CodeText(UserCharCodeOfSlot(slot))), 1u) << slot;
  }
  // The table loads (a code given twice would stop it) and gives every list back as it was.
  for (int t = 0; t < kTools; ++t) {
    ToolRun back = Run({"to-utf8", "--data", "list" + std::to_string(t) + ".dat", "-"});
    EXPECT_EQ(back.status, kExitOk) << back.err;
    EXPECT_EQ(back.err, "") << "a code without an entry is named";
    EXPECT_EQ(back.out, lists[t]);
  }
}

// 50 MB through both directions: the tool's peak memory stays near that of a tiny file. Built
// with the sanitizers, the tool is many times slower and its memory use says little, so there
// the file is smaller: the run still crosses many chunks under the sanitizers' eyes.
TEST_F(ConvertToolTest, ALargeFileConvertsInConstantMemory) {
  constexpr std::string_view kLine = "信件处理，测试。abc ABC 0123456789\n";  // 43 bytes
  // Eight full-width characters of 2 bytes, 18 ASCII bytes and CR LF: 16 + 18 + 2. In UTF-8 the
  // same line takes 24 + 18 + 1 = 43.
  constexpr size_t kLineGb = 36;
  constexpr size_t kSize = kSanitized ? 2 * 1000 * 1000 : 50 * 1000 * 1000;
  constexpr size_t kLines = kSize / kLine.size();
  {
    std::string block;
    for (int i = 0; i < 10000; ++i) block += kLine;
    std::ofstream out(dir_ / "big.txt", std::ios::binary);
    for (size_t done = 0; done < kLines; done += 10000) {
      // The last block is cut short: 50,000,000 / 43 gives 1,162,790 lines, which leaves 2,790
      // after 116 full blocks.
      size_t lines = std::min<size_t>(10000, kLines - done);
      out.write(block.data(), static_cast<std::streamsize>(lines * kLine.size()));
    }
  }
  WriteFile(dir_ / "small.txt", kLine);
  // The one-line file gives the baseline: what the tool needs whatever the input size.
  ToolRun small = Run({"to-gb", "--master", "small.txt", "small.gb"});
  ASSERT_EQ(small.status, kExitOk) << small.err;

  ToolRun to_gb = Run({"to-gb", "--master", "big.txt", "big.gb"});
  ASSERT_EQ(to_gb.status, kExitOk) << to_gb.err;
  // The extra byte is the end mark 0x1A, which the way back removes.
  EXPECT_EQ(fs::file_size(dir_ / "big.gb"), kLines * kLineGb + 1);
  ToolRun to_utf8 = Run({"to-utf8", "--master", "big.gb", "back.txt"});
  ASSERT_EQ(to_utf8.status, kExitOk) << to_utf8.err;
  EXPECT_EQ(fs::file_size(dir_ / "back.txt"), kLines * kLine.size());

  // Far less than the 50 MB file, so a tool that held all of it in memory would fail here.
  constexpr long kSlackKb = 10 * 1024;
  EXPECT_LT(to_gb.max_rss_kb, small.max_rss_kb + kSlackKb) << small.max_rss_kb;
  EXPECT_LT(to_utf8.max_rss_kb, small.max_rss_kb + kSlackKb) << small.max_rss_kb;
}

}  // namespace
}  // namespace xj
#endif  // XJ_HAVE_FORK
