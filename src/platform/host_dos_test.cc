#include "platform/host_dos.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace xj {
namespace {

class HostDosTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/xj-hostdos-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  void Put(const std::string& name, const std::string& data) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << data;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
  Gb2312 gb_;
};

TEST_F(HostDosTest, OpenFailuresGiveDosErrorCodes) {
  HostDos dos(dir_, gb_);
  mkdir((dir_ + "/sub").c_str(), 0755);
  struct Case {
    std::string_view name;
    uint16_t error;
  } cases[] = {
      {"missing.txt", dos_error::kFileNotFound},
      {"nodir\\missing.txt", dos_error::kPathNotFound},
      {"sub", dos_error::kAccessDenied},
      {"", dos_error::kFileNotFound},
  };
  for (const Case& c : cases) {
    DosResult r = dos.Open(c.name, 2);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.value, c.error) << c.name;
  }
  EXPECT_EQ(dos.Create("nodir/x", 0).value, dos_error::kPathNotFound);
  EXPECT_EQ(dos.Close(99).value, dos_error::kInvalidHandle);
  EXPECT_EQ(dos.Delete("missing.txt").value, dos_error::kFileNotFound);
}

TEST_F(HostDosTest, BackslashNamesAndGb2312NamesMapToHostPaths) {
  HostDos dos(dir_, gb_);
  mkdir((dir_ + "/信件").c_str(), 0755);
  DosResult h = dos.Create(std::string("\xD0\xC5\xBC\xFE\\A.TXT\0junk", 15), 0);
  ASSERT_TRUE(h.ok);
  uint8_t data[3] = {'a', 'b', 'c'};
  EXPECT_EQ(dos.Write(h.value, data).value, 3);
  EXPECT_TRUE(dos.Close(h.value).ok);
  EXPECT_EQ(Get("信件/A.TXT"), "abc");
  EXPECT_EQ(dos.Identify("\xD0\xC5\xBC\xFE/A.TXT"), dos.Identify("\xD0\xC5\xBC\xFE\\.\\A.TXT"));
  EXPECT_TRUE(dos.Identify("nothing").empty());
}

TEST_F(HostDosTest, ReadsAndWritesAtTheSeekPosition) {
  Put("f", "0123456789");
  HostDos dos(dir_, gb_);
  DosResult h = dos.Open("f", 2);
  ASSERT_TRUE(h.ok);
  EXPECT_GE(h.value, 5);
  uint8_t buf[4] = {};
  ASSERT_TRUE(dos.Seek(h.value, 8).ok);
  DosResult r = dos.Read(h.value, buf);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, 2) << "short read at the end of the file";
  EXPECT_EQ(buf[0], '8');
  ASSERT_TRUE(dos.Seek(h.value, 12).ok);
  uint8_t w[2] = {'x', 'y'};
  EXPECT_EQ(dos.Write(h.value, w).value, 2);
  dos.Close(h.value);
  EXPECT_EQ(Get("f"), std::string("0123456789\0\0xy", 14));
}

TEST_F(HostDosTest, DeleteRemovesFilesButNotFolders) {
  Put("gone", "x");
  mkdir((dir_ + "/d").c_str(), 0755);
  HostDos dos(dir_, gb_);
  EXPECT_TRUE(dos.Delete("gone").ok);
  EXPECT_FALSE(dos.Open("gone", 2).ok);
  EXPECT_EQ(dos.Delete("d").value, dos_error::kAccessDenied);
}

/// A write of `n` bytes at `pos` that should write `count` of them.
struct SizeLimitCase {
  uint32_t pos;
  size_t n;
  uint16_t count;
};
/// In a child process: limits files to 1,000 bytes and makes the writes of the cases to a new
/// file; exits with 0 when each wrote its count, else with the first bad case's index plus 10.
[[noreturn]] void WriteUnderASizeLimit(const std::string& dir, const Gb2312& gb,
                                       const std::vector<SizeLimitCase>& cases) {
  struct rlimit limit = {1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  HostDos dos(dir, gb);
  DosResult h = dos.Create("big", 0);
  if (!h.ok) std::_Exit(3);
  std::vector<uint8_t> bytes(500, 'b');
  for (size_t i = 0; i < cases.size(); ++i) {
    const SizeLimitCase& c = cases[i];
    dos.Seek(h.value, c.pos);
    DosResult w = dos.Write(h.value, std::span<const uint8_t>(bytes.data(), c.n));
    if (!w.ok || w.value != c.count) std::_Exit(10 + static_cast<int>(i));
  }
  std::_Exit(0);
}

TEST_F(HostDosTest, AWritePastTheHostsFileSizeLimitComesBackShort) {
  // A write that would grow the file past the limit writes what fits and reports the rest
  // unwritten, as a full disk does.
  const std::vector<SizeLimitCase> cases = {
      {0, 500, 500}, {900, 200, 100}, {1000, 10, 0}, {4000, 10, 0}};
  EXPECT_EXIT(WriteUnderASizeLimit(dir_, gb_, cases), testing::ExitedWithCode(0), "");
}

/// In a child process: limits files to 1,000 bytes and writes a run of ten 128-byte records to
/// a new file; exits with 0 when the run came back short at the limit, with the records before
/// it written in full.
[[noreturn]] void WriteRecordsUnderASizeLimit(const std::string& dir, const Gb2312& gb) {
  struct rlimit limit = {1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  HostDos dos(dir, gb);
  DosResult h = dos.Create("big", 0);
  if (!h.ok) std::_Exit(3);
  std::vector<uint8_t> bytes(1280, 'r');
  DosResult w = dos.WriteRecords(h.value, 128, bytes);
  if (!w.ok || w.value != 1000) std::_Exit(4);
  // Again from the record where it stopped: nothing more fits.
  dos.Seek(h.value, 7 * 128);
  w = dos.WriteRecords(h.value, 128, std::span<const uint8_t>(bytes).subspan(7 * 128));
  if (!w.ok || w.value != 1000 - 7 * 128) std::_Exit(5);
  std::_Exit(0);
}

TEST_F(HostDosTest, ARunOfRecordsPastTheHostsFileSizeLimitComesBackShort) {
  EXPECT_EXIT(WriteRecordsUnderASizeLimit(dir_, gb_), testing::ExitedWithCode(0), "");
  EXPECT_EQ(Get("big"), std::string(1000, 'r'));
}

TEST_F(HostDosTest, NamesOfOneFileIdentifyAlike) {
  mkdir((dir_ + "/a").c_str(), 0755);
  mkdir((dir_ + "/b").c_str(), 0755);
  Put("a/M.TXT", "master");
  Put("a/N.TXT", "other");
  ASSERT_EQ(symlink("a/M.TXT", (dir_ + "/LINK").c_str()), 0);
  // The folder a seen a second time as b, where that can be arranged.
  bool bound = geteuid() == 0 &&
               mount((dir_ + "/a").c_str(), (dir_ + "/b").c_str(), nullptr, MS_BIND, nullptr) == 0;
  struct Unbind {
    bool bound;
    std::string path;
    ~Unbind() {
      if (bound) umount(path.c_str());
    }
  } unbind{bound, dir_ + "/b"};
  HostDos dos(dir_, gb_);
  struct Case {
    std::string_view other;
    bool same;
    bool needs_bind;
  } cases[] = {
      {"a\\.\\M.TXT", true, false}, {"b/../a/M.TXT", true, false}, {"LINK", true, false},
      {"b\\M.TXT", true, true},     {"a/N.TXT", false, false},
  };
  const std::string master = dos.Identify("a/M.TXT");
  ASSERT_FALSE(master.empty());
  for (const Case& c : cases) {
    if (c.needs_bind && !bound) continue;
    EXPECT_EQ(dos.Identify(c.other) == master, c.same) << c.other;
  }
}

TEST_F(HostDosTest, TerminateThrowsTheExitType) {
  HostDos dos(dir_, gb_);
  try {
    dos.Terminate(0);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_FALSE(e.keys_ran_out);
  }
}

TEST(DosErrorOfErrno, MapsHostErrors) {
  EXPECT_EQ(DosErrorOfErrno(EACCES, "/x"), dos_error::kAccessDenied);
  EXPECT_EQ(DosErrorOfErrno(EMFILE, "/x"), dos_error::kTooManyOpenFiles);
  EXPECT_EQ(DosErrorOfErrno(ENOENT, "/no/such/dir/x"), dos_error::kPathNotFound);
  EXPECT_EQ(DosErrorOfErrno(ENOENT, "/tmp/x"), dos_error::kFileNotFound);
}

}  // namespace
}  // namespace xj
