// Whole sessions on the in-memory disk: every way a run or the program ends and what it leaves
// on the disk, a disk that fills up at different blocks of a copy, read-only files and reads
// that fail part-way. None of them needs a real full disk or root.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"
#include "platform/memory_dos.h"

namespace xj {
namespace {

using testing_support::CopyText;

// A letter whose copy is the answer typed for its one variable.
constexpr std::string_view kAskingMaster = "@2 who\r\n^who^\r\n\x1A";

// What a file holds after the session: its bytes, or nothing when it does not exist.
using Files = std::map<std::string, std::optional<std::string>>;

// The program ended through its own exit: the last DOS call was the exit with return code 0.
bool ExitedThroughDos(const MemoryDos& disk) {
  return !disk.calls().empty() && disk.calls().back() == "terminate 0";
}

TEST(RunEndsOnTheMemoryDisk, EveryEndClosesTheRunFilesAndLeavesItsOwnDisk) {
  const std::string long_letter = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "A line of the letter that fills the disk.\r\n";
    return text + "\x1A";
  }();
  struct Case {
    std::string_view name;
    std::string keys;
    std::string master = std::string(kAskingMaster);
    Files before = {};           // files besides M.TXT
    std::string read_only = "";  // a file that cannot be opened for writing
    size_t room = 0;             // bytes the disk has beyond the files written first (0: any)
    int status = 0;              // 0 exited, 3 the keys ran out at the next dialog
    std::vector<int> messages = {};
    Files after = {};
  } cases[] = {
      {.name = "end of a run",
       .keys = "M.TXT<Enter>n1<Enter>aX<Enter>",
       .status = 3,
       .after = {{"M.001", "X\r\n" + std::string(128 - 3 + 128, '\x1A')}}},
      {.name = "F1 at a question", .keys = "M.TXT<Enter>n<F1>", .after = {{"M.001", std::nullopt}}},
      {.name = "F1 at a typed-variable prompt: the unfinished copy stays",
       .keys = "M.TXT<Enter>n1<Enter>aab<F1>",
       .after = {{"M.001", ""}}},
      {.name = "F1 at the overwrite question: the file stays",
       .keys = "M.TXT<Enter>n1<Enter>a<F1>",
       .before = {{"M.001", "old"}},
       .after = {{"M.001", "old"}}},
      {.name = "F1 at a message: the unfinished copy stays",
       .keys = "M.TXT<Enter>n1<Enter>a<F1>",
       .master = "^nope^\r\n\x1A",
       .messages = {kUndeclaredVariable},
       .after = {{"M.001", ""}}},
      {.name = "message 13: a copy name that cannot be written",
       .keys = "M.TXT<Enter>n1<Enter>a<Enter>",
       .before = {{"M.001", "old"}},
       .read_only = "M.001",
       .messages = {kCannotCreate},
       .after = {{"M.001", "old"}}},
      {.name = "F1 at message 13",
       .keys = "M.TXT<Enter>n1<Enter>a<F1>",
       .before = {{"M.001", "old"}},
       .read_only = "M.001",
       .messages = {kCannotCreate},
       .after = {{"M.001", "old"}}},
      {.name = "F1 at the deletion prompt: the unfinished copy goes",
       .keys = "M.TXT<Enter>n1<Enter>a<F1>",
       .master = long_letter,
       .before = {{"SPARE", "s"}},
       .room = 1024,
       .after = {{"M.001", std::nullopt}, {"SPARE", "s"}}},
      {.name = "a kind-1 line without data file: the copy goes, the run ends",
       .keys = "M.TXT<Enter>n1<Enter>a<Enter>",
       .master = "@1 a\r\n^a^\r\n\x1A",
       .status = 3,
       .messages = {kNoDataFile},
       .after = {{"M.001", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", c.master);
    for (const auto& [name, bytes] : c.before) s.WriteFile(name, *bytes);
    if (!c.read_only.empty()) disk.SetReadOnly(c.read_only);
    if (c.room != 0) {
      size_t used = c.master.size();
      for (const auto& [name, bytes] : c.before) used += bytes->size();
      disk.set_capacity(used + c.room);
    }
    int handles_at_next_dialog = -1;
    s.set_on_key_read([&](const CellVideo& v) {
      if (v.GetCursor() == ScreenPos{11, 25} && handles_at_next_dialog < 0 &&
          !disk.calls().empty()) {
        handles_at_next_dialog = disk.open_handles();
      }
    });
    SessionResult r = s.Run(c.keys);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(s.messages(), c.messages);
    EXPECT_EQ(disk.open_handles(), 0) << "every run file is closed";
    if (c.status == 0) {
      EXPECT_TRUE(ExitedThroughDos(disk));
    } else {
      EXPECT_EQ(handles_at_next_dialog, 0) << "closed before the next run";
    }
    EXPECT_EQ(s.ReadFile("M.TXT"), c.master) << "the master file is never touched";
    for (const auto& [name, bytes] : c.after) EXPECT_EQ(s.ReadFile(name), bytes) << name;
  }
}

TEST(CopyNamesOnTheMemoryDisk, AFreeNameIsCreatedInOneCallATakenOneIsLookedAtFirst) {
  struct Case {
    std::string_view name;
    Files before;
    std::string keys;
    std::vector<std::string> calls;  // the DOS calls that name M.001
  } cases[] = {
      {"free", {}, "M.TXT<Enter>n1<Enter>aX<Enter>", {"create-new M.001"}},
      {"taken, overwritten",
       {{"M.001", "old"}},
       "M.TXT<Enter>n1<Enter>ayX<Enter>",
       {"create-new M.001", "open M.001", "create M.001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", kAskingMaster);
    for (const auto& [name, bytes] : c.before) s.WriteFile(name, *bytes);
    s.Run(c.keys);
    std::vector<std::string> calls;
    for (const std::string& call : disk.calls()) {
      if (call.ends_with(" M.001")) calls.push_back(call);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(testing_support::CopyFileText(s, "M.001"), "X\r\n");
  }
}

// A letter of `lines` numbered lines and the copy text it gives.
struct Letter {
  std::string master;
  std::string copy;
};
Letter NumberedLetter(int lines) {
  Letter letter{"@3 W,world\r\n", ""};
  for (int i = 0; i < lines; ++i) {
    letter.master += "Hello ^W^, line " + std::to_string(i) + ".\r\n";
    letter.copy += "Hello world, line " + std::to_string(i) + ".\r\n";
  }
  letter.master += "\x1A";
  return letter;
}

TEST(FullMemoryDisk, DeletingAFileAtThePromptFinishesTheCopyWhereverTheDiskFills) {
  const Letter letter = NumberedLetter(700);  // a copy of about 15 KB: two output buffers
  const size_t copy_blocks = (letter.copy.size() + 128 + 127) / 128;
  // The block of the copy that no longer fits: the first, one inside the first output buffer,
  // the last of that buffer, the first of the next one, and the copy's last block.
  const size_t kFullAt[] = {1, 2, 72, 73, copy_blocks};
  for (size_t block : kFullAt) {
    SCOPED_TRACE("disk full at block " + std::to_string(block));
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", letter.master);
    s.WriteFile("SPARE", std::string(32768, 's'));
    disk.set_capacity(letter.master.size() + 32768 + (block - 1) * 128);
    SessionResult r = s.Run("M.TXT<Enter>n1<Enter>aSPARE<Enter>");
    EXPECT_EQ(r.status, 3) << "the keys ran out at the next dialog";
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_FALSE(s.ReadFile("SPARE").has_value());
    int deletes = 0;
    for (const std::string& call : disk.calls()) deletes += call == "delete SPARE";
    EXPECT_EQ(deletes, 1) << "the disk was full once";
    std::optional<std::string> copy = s.ReadFile("M.001");
    ASSERT_TRUE(copy.has_value());
    bool whole = false;
    EXPECT_EQ(CopyText(*copy, &whole), letter.copy);
    EXPECT_TRUE(whole);
    EXPECT_EQ(copy->size(), copy_blocks * 128);
  }
}

TEST(ReadOnlyFilesOnTheMemoryDisk, AreUsedAsMasterAndDataFiles) {
  struct Case {
    std::string_view name;
    std::string read_only;
  };
  const Case kCases[] = {{"read-only master", "M.TXT"}, {"read-only data file", "D.DAT"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", "@1 n\r\nDear ^n^\r\n\x1A");
    s.WriteFile("D.DAT", "Wang\r\n");
    disk.SetReadOnly(c.read_only);
    SessionResult r = s.Run("M.TXT<Enter>yD.DAT<Enter>1<Enter>a");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_TRUE(s.messages().empty()) << "message " << s.messages()[0];
    EXPECT_EQ(testing_support::CopyFileText(s, "M.001"), "Dear Wang\r\n");
    EXPECT_EQ(disk.File("M.TXT"), "@1 n\r\nDear ^n^\r\n\x1A");
    EXPECT_EQ(disk.open_handles(), 0);
  }
}

TEST(FailingReadsOnTheMemoryDisk, EndTheInputWhereTheyFail) {
  const Letter letter = NumberedLetter(20);  // about 450 bytes: four blocks
  struct Case {
    std::string_view name;
    std::string unreadable;  // the file whose bytes fail from `from` on
    uint32_t from;
    std::string copy;  // the copy text that comes out
    std::vector<int> messages;
  } cases[] = {
      // A read fault counts as the end of the file, as any refused read does: the copy holds
      // what the two readable blocks hold (the declaration, lines 0 to 11 and "He" of line 12:
      // 12 + 10 * 20 + 2 * 21 + 2 bytes), the cut line closed with a line end.
      {"master from its third block",
       "M.TXT",
       256,
       letter.copy.substr(0, letter.copy.find("Hello world, line 12.")) + "He\r\n",
       {}},
      {"master from its first block", "M.TXT", 0, "", {kEmptyFile}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", letter.master);
    disk.FailReadsFrom(c.unreadable, c.from);
    SessionResult r = s.Run("M.TXT<Enter>n1<Enter>a<Enter>");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_EQ(s.messages(), c.messages);
    EXPECT_EQ(disk.open_handles(), 0);
    if (c.messages.empty()) {
      EXPECT_EQ(testing_support::CopyFileText(s, "M.001"), c.copy);
    }
  }
}

}  // namespace
}  // namespace xj
