// Files past 4 MiB through whole sessions: a master file and its copy of 5 MiB, and a data file
// of 6 MiB whose last record serves a copy. Every block of them is read or written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"

namespace xj {
namespace {

using testing_support::CopyFileText;
using testing_support::DialogRun;
using testing_support::RunCopies;

constexpr size_t kMiB = 1 << 20;

TEST(LargeFiles, AMasterFileOf5MiBGivesACopyOf5MiBWithItsLastLine) {
  std::string body;
  for (int i = 0; body.size() < 5 * kMiB; ++i) {
    body += "Line " + std::to_string(1000000 + i) + " of a long letter, all of one width.\r\n";
  }
  HeadlessSession s;
  std::string master = "@3 END,the last line\r\n" + body + "^END^\r\n\x1A";
  SessionResult r = RunCopies(s, DialogRun{master, "", 1, ""});
  EXPECT_EQ(r.status, 3) << "the keys run out at the next dialog";
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  std::string copy = CopyFileText(s, "LETTER.001");
  EXPECT_EQ(copy.size(), body.size() + 15);
  EXPECT_TRUE(copy == body + "the last line\r\n") << "the copy holds every line of the master";
}

TEST(LargeFiles, TheLastRecordOfADataFileOf6MiBServesACopy) {
  // The first field runs over 6 MiB (message 4 cuts it to 100 bytes); the second is the last
  // record's.
  std::string data(6 * kMiB, 'd');
  data += ",last\r\n";
  HeadlessSession s;
  SessionResult r = RunCopies(s, DialogRun{"@1 A,B\r\n[^A^][^B^]\r\n\x1A", data, 1, "<Enter>"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_EQ(s.messages(), (std::vector<int>{kValueTooLong}));
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "[" + std::string(100, 'd') + "][last]\r\n");
}

}  // namespace
}  // namespace xj
