#include "platform/host_dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
