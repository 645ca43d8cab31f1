// Faults injected into the file services under whole sessions: every block write of a copy
// failing in turn as on a full disk, and reads of the master and data files that fail or come
// back short. The run recovers where it can and otherwise ends its input there, never hanging.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"
#include "platform/memory_dos.h"

namespace xj {
namespace {

using testing_support::CopyFileText;

constexpr size_t kBlock = 128;
constexpr int kCopyBlocks = 150;

// A letter without variables whose copy file is 150 blocks: 19,000 bytes of text and the
// closing 0x1A bytes.
std::string LetterOf150Blocks() {
  std::string text;
  for (int i = 0; i < 190; ++i) text += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  return text + "\x1A";
}

TEST(WriteFaults, EveryBlockOfACopyFailingInTurnRecoversToTheSameCopy) {
  const std::string master = LetterOf150Blocks();
  std::string unfaulted;
  {
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", master);
    s.Run("M.TXT<Enter>n1<Enter>a");
    unfaulted = s.ReadFile("M.001").value_or("");
    ASSERT_EQ(unfaulted.size(), kCopyBlocks * kBlock);
  }
  for (int n = 1; n <= kCopyBlocks; ++n) {
    // The write of block n stores nothing or part of the block, as a disk that fills does.
    const size_t written = n * 37 % kBlock;
    SCOPED_TRACE("block " + std::to_string(n) + " stores " + std::to_string(written) + " bytes");
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", master);
    s.WriteFile("FILLER", "f");
    disk.FailWriteAt("M.001", static_cast<uint32_t>((n - 1) * kBlock + written));
    SessionResult r = s.Run("M.TXT<Enter>n1<Enter>aFILLER<Enter>");
    EXPECT_EQ(r.status, 3) << "the keys ran out at the next dialog";
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_FALSE(s.ReadFile("FILLER").has_value());
    EXPECT_TRUE(s.ReadFile("M.001") == unfaulted);
    EXPECT_EQ(s.ReadFile("M.TXT"), master);
    EXPECT_EQ(disk.open_handles(), 0);
  }
}

TEST(WriteFaults, F1AtTheDeletionPromptLeavesNoCopyWhicheverBlockFailed) {
  const std::string master = LetterOf150Blocks();
  for (int n = 1; n <= kCopyBlocks; ++n) {
    SCOPED_TRACE("block " + std::to_string(n));
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", master);
    disk.FailWriteAt("M.001", static_cast<uint32_t>((n - 1) * kBlock + 64));
    SessionResult r = s.Run("M.TXT<Enter>n1<Enter>a<F1>");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(s.ReadFile("M.001").has_value());
    EXPECT_EQ(s.ReadFile("M.TXT"), master);
    EXPECT_EQ(disk.open_handles(), 0);
    ASSERT_FALSE(disk.calls().empty());
    EXPECT_EQ(disk.calls().back(), "terminate 0");
  }
}

// A data file of 10-byte records "r0000000" to "r0000999", and a letter that puts one field on
// each copy.
std::string NumberedRecords() {
  std::string data;
  char record[16];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(record, sizeof record, "r%07d\r\n", i);
    data += record;
  }
  return data;
}
constexpr std::string_view kFieldLetter = "@1 f\r\n^f^\r\n\x1A";

// The fields of copies that read records 0 to `whole` - 1 of `NumberedRecords` and then a data
// file cut after "r0000", the bytes of the next record before the cut, which the copies after it
// get again.
std::vector<std::string> FieldsCutAfter(int whole, int copies) {
  std::vector<std::string> fields;
  char field[16];
  for (int i = 0; i < whole; ++i) {
    std::snprintf(field, sizeof field, "r%07d", i);
    fields.push_back(field);
  }
  while (static_cast<int>(fields.size()) < copies) fields.push_back("r0000");
  return fields;
}

TEST(ReadFaults, ADataFileEndsWhereItsReadFailsOrComesBackShort) {
  struct Case {
    std::string_view name;
    bool fail;    // the reads fail from `at` on; otherwise one read comes back short there
    uint32_t at;  // byte of the data file
    int copies;
    std::vector<std::string> fields;  // the copies' fields, in order
    std::vector<int> messages = {};
  } kCases[] = {
      // Block 1 holds records 0 to 11 and "r0000012" without its line end: that field is
      // the one during which the data ran out, and every later copy gets it again.
      {"reads fail from block 2",
       true,
       128,
       14,
       {"r0000000", "r0000001", "r0000002", "r0000003", "r0000004", "r0000005", "r0000006",
        "r0000007", "r0000008", "r0000009", "r0000010", "r0000011", "r0000012", "r0000012"}},
      // The short read ends the data right after record 19, which the data ran out at the end
      // of, so later copies get it again; what follows the cut is never read.
      {"a read comes back short after record 19",
       false,
       200,
       22,
       {"r0000000", "r0000001", "r0000002", "r0000003", "r0000004", "r0000005",
        "r0000006", "r0000007", "r0000008", "r0000009", "r0000010", "r0000011",
        "r0000012", "r0000013", "r0000014", "r0000015", "r0000016", "r0000017",
        "r0000018", "r0000019", "r0000019", "r0000019"}},
      // The second fill of the buffer (from byte 5,120) is cut inside record 515: records 0 to
      // 514 whole, then "r0000", the 5 bytes before the cut, again for the last copy.
      {"a refill comes back short", false, 5155, 517, FieldsCutAfter(515, 517)},
      {"the first read fails", true, 0, 1, {}, {kEmptyFile}},
      {"the first read brings nothing", false, 0, 1, {}, {kEmptyFile}},
  };
  const std::string data = NumberedRecords();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", kFieldLetter);
    s.WriteFile("D.DAT", data);
    if (c.fail) {
      disk.FailReadsFrom("D.DAT", c.at);
    } else {
      disk.ShortReadOnce("D.DAT", c.at);
    }
    SessionResult r =
        s.Run("M.TXT<Enter>yD.DAT<Enter>" + std::to_string(c.copies) + "<Enter>a<Enter>");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_EQ(s.messages(), c.messages);
    EXPECT_EQ(disk.open_handles(), 0);
    EXPECT_EQ(s.ReadFile("D.DAT"), data);
    const std::vector<std::string>& fields = c.fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "M.%03zX", i + 1);
      EXPECT_EQ(CopyFileText(s, name), fields[i] + "\r\n") << name;
    }
    if (c.fields.empty() && !c.messages.empty()) {
      EXPECT_FALSE(s.ReadFile("M.001").has_value());
    }
  }
}

TEST(ReadFaults, AMasterReadThatComesBackShortEndsThatCopyOnly) {
  std::string master;
  for (int i = 0; i < 40; ++i) master += "line " + std::to_string(100 + i) + " of the letter\r\n";
  master += "\x1A";
  const std::string text = master.substr(0, master.size() - 1);
  MemoryDos disk;
  HeadlessSession s(disk);
  s.WriteFile("M.TXT", master);
  disk.ShortReadOnce("M.TXT", 300);
  SessionResult r = s.Run("M.TXT<Enter>n2<Enter>a");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  // The first copy ends where the short read ended the master file, its cut line closed; the
  // second copy reads the master file again, whole.
  ASSERT_NE(text.substr(298, 2), "\r\n") << "the cut lies inside a line";
  EXPECT_EQ(CopyFileText(s, "M.001"), text.substr(0, 300) + "\r\n");
  EXPECT_EQ(CopyFileText(s, "M.002"), text);
  EXPECT_EQ(disk.open_handles(), 0);
}

// Reads of the copy file at byte `at`, whichever handle made them.
int ReadsAt(const MemoryDos& disk, uint32_t at) {
  int reads = 0;
  const std::string place = " @" + std::to_string(at) + " ";
  for (const std::string& call : disk.calls()) {
    reads += call.starts_with("read ") && call.find(place) != std::string::npos;
  }
  return reads;
}

TEST(ReadFaults, ACopyRecordThatCannotBeReadIsTriedFiveTimesAndEndsThatCopy) {
  // Two copies with copy way B of a letter of 600 bytes: the copy file's second record of 513
  // bytes cannot be read in the first copy file.
  std::string master;
  for (int i = 0; i < 20; ++i)
    master += "line " + std::to_string(10 + i) + " of the letter....\r\n";
  master += "\x1A";
  struct Case {
    std::string_view way;
    std::string keys;
    bool second_copy;    // general and fold print stop the run; page print does not
    bool first_printed;  // fold print prints only whole sheets, none of a copy it gives up
  } kCases[] = {
      {"general print", "<F2>", false, true},
      {"page print", "<F3><Enter><Enter><Enter><Enter>", true, true},
      {"fold print", "<F4>", false, false},
  };
  constexpr uint32_t kSecondRecord = 513;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.way);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("M.TXT", master);
    disk.FailReadsFrom("M.001", kSecondRecord);
    SessionResult r = s.Run("M.TXT<Enter>n2<Enter>b<Enter>" + c.keys);
    EXPECT_EQ(r.status, 3) << "the keys ran out at the next dialog";
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_EQ(ReadsAt(disk, kSecondRecord), c.second_copy ? 5 + 1 : 5);
    EXPECT_EQ(s.ReadFile("M.002").has_value(), c.second_copy);
    EXPECT_EQ(disk.open_handles(), 0);
    EXPECT_EQ(s.printer().sent.find("line 10 of the letter") != std::string::npos, c.first_printed);
  }
}

}  // namespace
}  // namespace xj
