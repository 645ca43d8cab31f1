// Hostile inputs through whole sessions on the in-memory disk: lines and re-flowed paragraphs of
// a megabyte, ten thousand declarations, binary garbage, names at the prompt's limit with path
// separators, a data file that is a folder and a master file that goes away during the run.
// Each ends with its message or a normal finish and keeps every byte of the text it copies.
// (A master file of 50 MB and a data file of 1 GB are run by `make hostile` on real files.)
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"
#include "platform/memory_dos.h"

namespace xj {
namespace {

using testing_support::CopyFileText;
using testing_support::Enters;
using testing_support::RunCopies;

constexpr size_t kMegabyte = 1 << 20;

// The text of a copy without its line ends and fillers: what re-flow may not lose.
std::string WithoutLineEndsAndFillers(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  }
  return out;
}

TEST(HostileInputs, ALineOfAMegabyteIsCopiedWhole) {
  const std::string half(kMegabyte / 2, 'x');
  MemoryDos disk;
  HeadlessSession s(disk);
  SessionResult r = RunCopies(s, {"@3 W,world\r\n" + half + "^W^" + half + "\r\n\x1A", "", 1, ""});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), half + "world" + half + "\r\n");
}

TEST(HostileInputs, AReflowedParagraphOfAMegabyteWithoutABlankKeepsEveryByte) {
  // A paragraph line of one-byte text and one of two-byte characters, each after a line of 60.
  const std::string kTexts[] = {std::string(kMegabyte, 'w'), [] {
                                  std::string h;
                                  while (h.size() < kMegabyte) h += "\xB0\xA1";
                                  return h;
                                }()};
  for (const std::string& text : kTexts) {
    MemoryDos disk;
    HeadlessSession s(disk);
    const std::string width_line(60, 'a');
    SessionResult r =
        RunCopies(s, {"@R\r\n" + width_line + "\r\r\n" + text + "\r\n\x1A", "", 1, ""});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_TRUE(s.messages().empty());
    std::string copy = CopyFileText(s, "LETTER.001");
    EXPECT_EQ(WithoutLineEndsAndFillers(copy), width_line + text);
  }
}

TEST(HostileInputs, TenThousandDeclarationLines) {
  // 10,000 declarations of 50 names: each name is declared 200 times and keeps its last value.
  std::string master;
  for (int i = 0; i < 10000; ++i) {
    master += "@3 v" + std::to_string(i % 50) + "," + std::to_string(i) + "\r\n";
  }
  master += "^v0^ ^v49^\r\n\x1A";
  MemoryDos disk;
  HeadlessSession s(disk);
  SessionResult r = RunCopies(s, {master, "", 2, ""});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "9950 9999\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.002"), "9950 9999\r\n");

  // 10,000 different names: the table takes 100, each further one is reported.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "@3 n" + std::to_string(i) + ",x\r\n";
  many += "^n99^\r\n\x1A";
  MemoryDos disk2;
  HeadlessSession s2(disk2);
  r = RunCopies(s2, {many, "", 1, Enters(9900)});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s2), testing_support::kFirstQuestion);
  EXPECT_EQ(s2.messages(), std::vector<int>(9900, kTooManyVariables));
  EXPECT_EQ(CopyFileText(s2, "LETTER.001"), "x\r\n");
}

TEST(HostileInputs, BinaryGarbageAsMasterAndDataFiles) {
  std::mt19937 random(15);
  for (int round = 0; round < 8; ++round) {
    std::string master(64 * 1024, '\0');
    std::string data(64 * 1024, '\0');
    for (char& c : master) c = static_cast<char>(random());
    for (char& c : data) c = static_cast<char>(random());
    MemoryDos disk;
    HeadlessSession s(disk);
    std::string keys;
    for (int i = 0; i < 400; ++i) keys += "g<Enter>";
    SessionResult r = RunCopies(s, {master, data, 2, keys});
    // Whatever the garbage made of the run, it ended, and the keys ran out at the next run's
    // first question, where the keys left over were typed as names.
    EXPECT_EQ(r.status, 3) << round;
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion) << round;
    EXPECT_EQ(s.ReadFile("LETTER.TXT"), master);
    EXPECT_EQ(s.ReadFile("DATA.DAT"), data);
    std::optional<std::string> copy = s.ReadFile("LETTER.001");
    ASSERT_TRUE(copy.has_value()) << round;
    EXPECT_EQ(copy->size() % 128, 0u) << round;
  }
}

TEST(HostileInputs, NamesOf63BytesWithPathSeparators) {
  // Folders whose names hold dots: the copy is named after the master name up to its first dot.
  const std::string folder = "A.B/" + std::string(40, 'c') + "/" + std::string(5, 'd');
  const std::string master_name = folder + "/LETTERXX.TXT";
  ASSERT_EQ(master_name.size(), 63u);
  const std::string data_name = folder + "\\DATAFILE.DAT";
  MemoryDos disk;
  disk.AddDirectory("A.B");
  disk.AddDirectory("A.B/" + std::string(40, 'c'));
  disk.AddDirectory(folder);
  HeadlessSession s(disk);
  s.WriteFile(master_name, "@1 f\r\n^f^\r\n\x1A");
  s.WriteFile(data_name, "one\r\ntwo\r\n");
  SessionResult r = s.Run(master_name + "<Enter>y" + data_name + "<Enter>2<Enter>a");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  EXPECT_EQ(CopyFileText(s, "A.001"), "one\r\n");
  EXPECT_EQ(CopyFileText(s, "A.002"), "two\r\n");

  // A name of 63 bytes without a dot: the copy name keeps the stem the program allows.
  const std::string long_name(63, 'L');
  MemoryDos disk2;
  HeadlessSession s2(disk2);
  s2.WriteFile(long_name, "text\r\n\x1A");
  r = s2.Run(long_name + "<Enter>n1<Enter>a");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s2), testing_support::kFirstQuestion);
  int copies = 0;
  for (const std::string& call : disk2.calls()) {
    if (call.starts_with("create-new ")) {
      ++copies;
      EXPECT_EQ(CopyFileText(s2, call.substr(11)), "text\r\n");
      EXPECT_TRUE(call.ends_with(".001")) << call;
    }
  }
  EXPECT_EQ(copies, 1);
}

TEST(HostileInputs, ADataFileThatIsAFolderIsRefusedWithMessage1) {
  MemoryDos disk;
  disk.AddDirectory("D.DIR");
  HeadlessSession s(disk);
  s.WriteFile("M.TXT", "@1 f\r\n^f^\r\n\x1A");
  s.WriteFile("D.DAT", "field\r\n");
  SessionResult r = s.Run("M.TXT<Enter>yD.DIR<Enter><Enter>D.DAT<Enter>1<Enter>a");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_EQ(s.messages(), std::vector<int>{kNoSuchFile});
  EXPECT_EQ(CopyFileText(s, "M.001"), "field\r\n");
}

TEST(HostileInputs, AMasterFileDeletedAtATypedVariablePrompt) {
  // The first copy is made from the buffer already read; the second finds no master file.
  MemoryDos disk;
  HeadlessSession s(disk);
  s.WriteFile("M.TXT", "@2 who\r\nto ^who^\r\n\x1A");
  bool deleted = false;
  s.set_on_key_read([&](const CellVideo&) {
    if (!deleted && disk.File("M.001").has_value()) deleted = disk.Delete("M.TXT").ok;
  });
  SessionResult r = s.Run("M.TXT<Enter>n2<Enter>aX<Enter>Y<Enter><Enter><Enter>");
  EXPECT_TRUE(deleted);
  // The second copy finds no byte of the master file: message 10, and the run ends there.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(s.messages(), std::vector<int>{kEmptyFile});
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_EQ(CopyFileText(s, "M.001"), "to X\r\n");
  EXPECT_EQ(disk.open_handles(), 0);
}

}  // namespace
}  // namespace xj
