// A merge that fills a real file system: the disk-full dialogue lets the user delete a file and
// the copy is finished intact. They need a host that can mount a small file system.
#include <gtest/gtest.h>
#if XJ_HAVE_MOUNT
#include <sys/mount.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"
#include "platform/temp_folder.h"

#if XJ_HAVE_MOUNT
namespace xj {
namespace {

using testing_support::CopyText;

class FullDiskMergeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    dir_ = MakeTempFolder("xj-fulldisk-");
    ASSERT_FALSE(dir_.empty());
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=128k") != 0) {
      std::string why = std::strerror(errno);
      RemoveFolder(dir_);
      dir_.clear();
      GTEST_SKIP() << "cannot mount a tmpfs: " << why;
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount(dir_.c_str());
    if (!dir_.empty()) RemoveFolder(dir_);
  }
  std::string dir_;
  bool mounted_ = false;
};

TEST_F(FullDiskMergeTest, DeletingAFillerAtThePromptFinishesTheCopy) {
  HeadlessSession s(dir_);
  // A letter of about 40 KB; the filler leaves room for less than half of its copy.
  std::string line = "@3 W,world\r\n";
  std::string expected;
  for (int i = 0; i < 600; ++i) {
    line += "Hello ^W^, this is line " + std::to_string(i) + " of the letter.\r\n";
    expected += "Hello world, this is line " + std::to_string(i) + " of the letter.\r\n";
  }
  s.WriteFile("LETTER.TXT", line + "\x1A");
  std::error_code ec;
  auto space = std::filesystem::space(dir_, ec);
  ASSERT_FALSE(ec);
  s.WriteFile("FILLER", std::string(space.available - 16 * 1024, 'f'));
  // Each message waits for a key (a space here) before the prompt comes back.
  SessionResult r = s.Run(
      "LETTER.TXT<Enter>n<Enter>a"
      "LETTER.TXT<Enter><Space><Enter><Space>NONE<Enter><Space>FILLER<Enter>");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  // The master file is refused, an empty name and a missing file give message 12 each.
  EXPECT_EQ(s.messages(), (std::vector<int>{12, 12, 12}));
  EXPECT_FALSE(s.ReadFile("FILLER").has_value());
  std::optional<std::string> copy = s.ReadFile("LETTER.001");
  ASSERT_TRUE(copy.has_value());
  bool ok = false;
  EXPECT_EQ(CopyText(*copy, &ok), expected);
  EXPECT_TRUE(ok);
}

TEST_F(FullDiskMergeTest, F1AtThePromptOrAtItsMessageLeavesNoCopyFile) {
  struct Case {
    std::string_view label;
    std::string_view keys;  // at the deletion prompt
    std::vector<int> messages;
  } cases[] = {
      {"F1 at the prompt", "<F1>", {}},
      {"F1 at the message for a missing file", "NONE<Enter><F1>", {kCannotDelete}},
      {"F1 at the message for an empty name", "<Enter><F1>", {kCannotDelete}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e);
    HeadlessSession s(dir_);
    std::string letter;
    for (int i = 0; i < 600; ++i)
      letter += "A line of text that fills the disk quickly enough.\r\n";
    s.WriteFile("LETTER.TXT", letter + "\x1A");
    auto space = std::filesystem::space(dir_);
    s.WriteFile("FILLER", std::string(space.available - 8 * 1024, 'f'));
    SessionResult r = s.Run("LETTER.TXT<Enter>n<Enter>a" + std::string(c.keys));
    EXPECT_EQ(r.status, 0) << "F1 ends the program";
    EXPECT_FALSE(r.keysRanOut);
    EXPECT_EQ(s.messages(), c.messages);
    EXPECT_FALSE(s.ReadFile("LETTER.001").has_value());
    EXPECT_TRUE(s.ReadFile("FILLER").has_value());
  }
}

TEST_F(FullDiskMergeTest, F1AtThePromptAfterARefusedMasterNameKeepsTheMaster) {
  HeadlessSession s(dir_);
  std::string letter;
  for (int i = 0; i < 600; ++i) letter += "A line of text that fills the disk quickly enough.\r\n";
  letter += "\x1A";
  s.WriteFile("LETTER.TXT", letter);
  s.WriteFile("LETTER.001", "old");
  auto space = std::filesystem::space(dir_);
  s.WriteFile("FILLER", std::string(space.available - 8 * 1024, 'f'));
  // N at the question about LETTER.001, the master's own name (refused), then the name Y; the
  // disk fills while Y is written and F1 gives up at the deletion prompt.
  SessionResult r = s.Run("LETTER.TXT<Enter>n<Enter>aNLETTER.TXT<Enter>Y<Enter><F1>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(s.ReadFile("LETTER.TXT") == letter) << "the master is kept whole";
  EXPECT_EQ(s.ReadFile("LETTER.001"), "old");
  EXPECT_FALSE(s.ReadFile("Y").has_value()) << "the unfinished copy is removed";
}

}  // namespace
}  // namespace xj
#endif  // XJ_HAVE_MOUNT
