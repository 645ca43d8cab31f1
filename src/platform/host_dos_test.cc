/*
 * Runs HostDos against a real temporary folder and checks both the DOS results it returns and the
 * bytes left on the host's disk. The fixture prepares and reads files through standard streams, so
 * a fault in HostDos cannot hide itself in the checks. Cases that need something from the host,
 * such as symbolic links, a bind mount or names that ignore case, are skipped where it is lacking.
 * The file size limit is tested in child processes, because it holds for a whole process.
 */
#include "platform/host_dos.h"

#include <gtest/gtest.h>
#if XJ_HAVE_MOUNT
#include <sys/mount.h>
#include <unistd.h>
#endif
#if XJ_HAVE_RLIMIT
#include <sys/resource.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"
#include "platform/utf16.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

class HostDosTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its folder.
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  void Put(const std::string& name, const std::string& data) {
    // Binary mode keeps the bytes as given on Windows too. The unnamed stream closes at the end of
    // the statement, so the data is written out before HostDos opens the file.
    std::ofstream(PathOfUtf8(dir_ + "/" + name), std::ios::binary) << data;
  }
  // Gives an empty string for a file that cannot be opened, just as for an empty one.
  std::string Get(const std::string& name) {
    std::ifstream in(PathOfUtf8(dir_ + "/" + name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void MakeFolder(const std::string& name) { fs::create_directory(PathOfUtf8(dir_ + "/" + name)); }
  // Makes a symbolic link where the host lets the test make one.
  bool MakeLink(const std::string& target, const std::string& name) {
    std::error_code ec;
    // The error code overload reports a refusal instead of throwing. The target is stored as
    // given: it need not exist, and a relative one is resolved from the link's own folder.
    fs::create_symlink(PathOfUtf8(target), PathOfUtf8(dir_ + "/" + name), ec);
    return !ec;
  }
  // Must stay declared before dir_, which is initialized from its path.
  TempFolder folder_{"xj-hostdos-"};
  std::string dir_ = folder_.path();
  Gb2312 gb_;
};

// On POSIX both missing names fail with ENOENT, and only the look at the parent folder tells file
// not found from path not found.
TEST_F(HostDosTest, OpenFailuresGiveDosErrorCodes) {
  HostDos dos(dir_, gb_);
  MakeFolder("sub");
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
    // Mode 2 is read and write, so on POSIX the folder is refused by open itself, not by the check
    // made after a read-only open.
    DosResult r = dos.Open(c.name, 2);
    EXPECT_FALSE(r.ok) << c.name;
    // When ok is false, value carries the DOS error code instead of a handle or count.
    EXPECT_EQ(r.value, c.error) << c.name;
  }
  EXPECT_EQ(dos.Create("nodir/x", 0).value, dos_error::kPathNotFound);
  // No open has succeeded on this object, so 99 cannot be a live handle.
  EXPECT_EQ(dos.Close(99).value, dos_error::kInvalidHandle);
  EXPECT_EQ(dos.Delete("missing.txt").value, dos_error::kFileNotFound);
}

TEST_F(HostDosTest, CreateNewMakesOnlyFilesWhoseNameIsFree) {
  Put("taken", "old");
  MakeFolder("sub");
  // "target" is not created, so the link dangles. An exclusive create must refuse the link's name
  // and not make the file it points to.
  const bool linked = MakeLink("target", "link");
  HostDos dos(dir_, gb_);
  struct Case {
    std::string_view name;
    uint16_t error;  // 0: created
  } cases[] = {
      {"fresh", 0},
      {"taken", dos_error::kFileExists},
      {"sub", dos_error::kFileExists},
      {"link", dos_error::kFileExists},
      {"nodir\\x", dos_error::kPathNotFound},
      {"", dos_error::kPathNotFound},
  };
  for (const Case& c : cases) {
    if (c.name == "link" && !linked) continue;  // the host makes no symbolic links here
    DosResult r = dos.CreateNew(c.name, 0);
    EXPECT_EQ(r.ok, c.error == 0) << c.name;
    if (!r.ok) {
      EXPECT_EQ(r.value, c.error) << c.name;
      continue;
    }
    uint8_t data[2] = {'n', 'w'};
    EXPECT_EQ(dos.Write(r.value, data).value, 2) << "open for writing";
    EXPECT_TRUE(dos.Close(r.value).ok);
  }
  EXPECT_EQ(Get("fresh"), "nw");
  EXPECT_EQ(Get("taken"), "old") << "a taken name is left as it was";
  EXPECT_TRUE(dos.Identify("target").empty()) << "a dangling link is not followed";

  // Without a free handle the file is not made.
  std::vector<uint16_t> handles;
  // Opens one existing file until Open fails, so that CreateNew finds no handle left. The handles
  // are kept to be closed at the end.
  for (DosResult r = dos.Open("taken", 2); r.ok; r = dos.Open("taken", 2))
    handles.push_back(r.value);
  EXPECT_EQ(dos.CreateNew("late", 0).value, dos_error::kTooManyOpenFiles);
  // Identify gives an empty string for a name that is not there, so this shows that no file stays
  // behind after the failed call.
  EXPECT_TRUE(dos.Identify("late").empty());
  for (uint16_t h : handles) dos.Close(h);
}

TEST_F(HostDosTest, BackslashNamesAndGb2312NamesMapToHostPaths) {
  HostDos dos(dir_, gb_);
  MakeFolder("信件");
  // The length 15 takes in the NUL and the junk: 4 bytes of folder name, a backslash, 5 of
  // "A.TXT", the NUL and 4 more. The file must come out as A.TXT, so the name ends at the NUL.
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
  // DOS programs start with handles 0 to 4 taken by the standard devices.
  EXPECT_GE(h.value, 5);
  uint8_t buf[4] = {};
  ASSERT_TRUE(dos.Seek(h.value, 8).ok);
  DosResult r = dos.Read(h.value, buf);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, 2) << "short read at the end of the file";
  EXPECT_EQ(buf[0], '8');
  ASSERT_TRUE(dos.Seek(h.value, 12).ok);
  uint8_t w[2] = {'x', 'y'};
  // The file ends at 10 and the write starts at 12, so bytes 10 and 11 become zeros and the length
  // 14. The explicit length below keeps those zeros in the expected string.
  EXPECT_EQ(dos.Write(h.value, w).value, 2);
  dos.Close(h.value);
  EXPECT_EQ(Get("f"), std::string("0123456789\0\0xy", 14));
}

TEST_F(HostDosTest, DeleteRemovesFilesButNotFolders) {
  Put("gone", "x");
  MakeFolder("d");
  HostDos dos(dir_, gb_);
  EXPECT_TRUE(dos.Delete("gone").ok);
  EXPECT_FALSE(dos.Open("gone", 2).ok);
  EXPECT_EQ(dos.Delete("d").value, dos_error::kAccessDenied);
}

#if XJ_HAVE_RLIMIT && XJ_HAVE_FORK
/// A write of `n` bytes at `pos` that should write `count` of them.
struct SizeLimitCase {
  uint32_t pos;
  // At most 500, the size of the buffer the child writes from.
  size_t n;
  uint16_t count;
};
/// In a child process: limits files to 1,000 bytes and makes the writes of the cases to a new
/// file; exits with 0 when each wrote its count, else with the first bad case's index plus 10.
[[noreturn]] void WriteUnderASizeLimit(const std::string& dir, const Gb2312& gb,
                                       const std::vector<SizeLimitCase>& cases) {
  struct rlimit limit = {1000, 1000};
  // _Exit leaves at once, without the exit handlers and static destructors the child inherited
  // from the test process.
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  // Must come before the writes: on POSIX the constructor ignores SIGXFSZ, which would otherwise
  // kill the child at the limit.
  HostDos dos(dir, gb);
  DosResult h = dos.Create("big", 0);
  if (!h.ok) std::_Exit(3);
  std::vector<uint8_t> bytes(500, 'b');
  for (size_t i = 0; i < cases.size(); ++i) {
    const SizeLimitCase& c = cases[i];
    dos.Seek(h.value, c.pos);
    DosResult w = dos.Write(h.value, std::span<const uint8_t>(bytes.data(), c.n));
    // Hitting the limit is no error: ok stays true and only the count falls short.
    if (!w.ok || w.value != c.count) std::_Exit(10 + static_cast<int>(i));
  }
  std::_Exit(0);
}

// In the second case 900 + 200 passes 1,000: the host takes 100 bytes, refuses the next write at
// 1,000, and the count stays 100. The last two start at or beyond the limit and write nothing.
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
  // The result counts bytes, not records: 7 whole records make 896, and 104 bytes of the eighth
  // still fit.
  if (!w.ok || w.value != 1000) std::_Exit(4);
  // Again from the record where it stopped: nothing more fits.
  dos.Seek(h.value, 7 * 128);
  w = dos.WriteRecords(h.value, 128, std::span<const uint8_t>(bytes).subspan(7 * 128));
  // Starting at 896, the same 104 bytes fit again, so the file stays at 1,000.
  if (!w.ok || w.value != 1000 - 7 * 128) std::_Exit(5);
  std::_Exit(0);
}

TEST_F(HostDosTest, ARunOfRecordsPastTheHostsFileSizeLimitComesBackShort) {
  EXPECT_EXIT(WriteRecordsUnderASizeLimit(dir_, gb_), testing::ExitedWithCode(0), "");
  // The child's memory is gone, but its file is in the shared folder for the parent to read.
  EXPECT_EQ(Get("big"), std::string(1000, 'r'));
}
#endif  // XJ_HAVE_RLIMIT && XJ_HAVE_FORK

TEST_F(HostDosTest, NamesOfOneFileIdentifyAlike) {
  MakeFolder("a");
  MakeFolder("b");
  Put("a/M.TXT", "master");
  Put("a/N.TXT", "other");
  const bool linked = MakeLink("a/M.TXT", "LINK");
  // The folder a seen a second time as b, where that can be arranged.
  bool bound = false;
#if XJ_HAVE_MOUNT
  bound = geteuid() == 0 &&
          mount((dir_ + "/a").c_str(), (dir_ + "/b").c_str(), nullptr, MS_BIND, nullptr) == 0;
  // Unmounts when the test body is left, also by a failed ASSERT, and so before the fixture's
  // folder_ is destroyed.
  struct Unbind {
    bool bound;
    std::string path;
    ~Unbind() {
      if (bound) umount(path.c_str());
    }
  } unbind{bound, dir_ + "/b"};
#endif
  HostDos dos(dir_, gb_);
  struct Case {
    std::string_view other;
    bool same;
    bool needs_bind;
    bool needs_link;
  } cases[] = {
      {"a\\.\\M.TXT", true, false, false}, {"b/../a/M.TXT", true, false, false},
      {"LINK", true, false, true},         {"b\\M.TXT", true, true, false},
      {"a/N.TXT", false, false, false},    {"A/m.txt", true, false, false},
  };
  const std::string master = dos.Identify("a/M.TXT");
  // Identify returns an empty string on failure, and two failures would compare as the same file.
  ASSERT_FALSE(master.empty());
  // Only a host whose names ignore case finds the file under another case.
  const bool ignores_case = fs::exists(PathOfUtf8(dir_ + "/A/m.txt"));
  for (const Case& c : cases) {
    if (c.needs_bind && !bound) continue;
    if (c.needs_link && !linked) continue;
    if (c.other == "A/m.txt" && !ignores_case) continue;
    // a/N.TXT is the counterexample: a neighbor in the same folder must get another identity.
    EXPECT_EQ(dos.Identify(c.other) == master, c.same) << c.other;
  }
}

TEST_F(HostDosTest, TerminateThrowsTheExitType) {
  HostDos dos(dir_, gb_);
  try {
    dos.Terminate(0);
    // Reached only if Terminate returns.
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_FALSE(e.keys_ran_out);
  }
}

#ifndef _WIN32
// The path matters for ENOENT alone, where its parent is looked up on the real disk; "/tmp/x"
// itself need not exist.
TEST(DosErrorOfErrno, MapsHostErrors) {
  EXPECT_EQ(DosErrorOfErrno(EACCES, "/x"), dos_error::kAccessDenied);
  EXPECT_EQ(DosErrorOfErrno(EMFILE, "/x"), dos_error::kTooManyOpenFiles);
  EXPECT_EQ(DosErrorOfErrno(ENOENT, "/no/such/dir/x"), dos_error::kPathNotFound);
  EXPECT_EQ(DosErrorOfErrno(ENOENT, "/tmp/x"), dos_error::kFileNotFound);
}
#else
// The path passed here has no effect on the result.
TEST(DosErrorOfWindowsError, MapsHostErrors) {
  struct Case {
    DWORD error;
    uint16_t dos;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, dos_error::kFileNotFound},
      {ERROR_PATH_NOT_FOUND, dos_error::kPathNotFound},
      {ERROR_INVALID_NAME, dos_error::kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, dos_error::kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, dos_error::kAccessDenied},
      {ERROR_SHARING_VIOLATION, dos_error::kAccessDenied},
      {ERROR_INVALID_HANDLE, dos_error::kInvalidHandle},
      {ERROR_ALREADY_EXISTS, dos_error::kFileExists},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorOfWindowsError(c.error, "x"), c.dos) << c.error;
}
#endif

}  // namespace
}  // namespace xj
