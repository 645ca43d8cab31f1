// The copy loop through whole sessions: copy-file names, the questions about existing files, the
// counter in the top right corner and the ways a run ends early.
#include "app/copy_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"

namespace xj {
namespace {

using testing_support::CopyFileText;

// A master file with one typed variable, so that every copy waits for a key while it is made;
// the copy's text is the answer.
constexpr std::string_view kAskingMaster = "@2 who\r\n^who^\r\n\x1A";

// The ten leading blanks belong to the text because whole rows are compared. A row equals this
// only while the question is unanswered: once a letter is echoed behind it, the comparison fails.
constexpr std::string_view kDefaultQuestion =
    "          磁盘上有与默认文件名同名的文件, 要复盖吗(Y/N)?";
// Worded differently from the question about a default name, so a recorded row tells which of the
// two names the loop was asking about.
constexpr std::string_view kTypedQuestion = "          磁盘上有与此文件同名的文件, 要复盖吗(Y/N)?";
// Row 16 equals this only while the name field is empty, so reads in the middle of a typed name do
// not match.
constexpr std::string_view kAskName = "          请输入下一拷贝文件名:";
// On row 11 this marks the start of a new dialog, which the tests take as proof that a run went
// back there instead of ending the program.
constexpr std::string_view kFirstQuestion = "          请输入主文件名:";

// The copy counter as shown from row 0, column 76.
std::string Counter(const CellVideo& v) {
  std::string out;
  // The number ends at the first blank or at the screen's edge, so 1 and 4095 are both read whole
  // although their lengths differ.
  for (int c = 76; c < kScreenCols && v.At({0, c}).ch != ' '; ++c) {
    out.push_back(static_cast<char>(v.At({0, c}).ch));
  }
  return out;
}

// True when the program waits for the answer of a typed variable (its first key).
bool AtAnswer(const CellVideo& v) { return v.GetCursor() == ScreenPos{18, 0}; }

TEST(CopyLoop, ThreeCopiesAreNumbered001To003WhileTheCounterShows1To3) {
  HeadlessSession s;
  std::vector<std::string> counters;
  s.set_on_key_read([&](const CellVideo& v) {
    // The cursor leaves the first column as soon as a letter is typed, so each copy gives one
    // entry however long its answer is.
    if (AtAnswer(v)) counters.push_back(Counter(v));
  });
  s.WriteFile("LETTER.TXT", kAskingMaster);
  // The keys are the master name, n for no data file, 3 copies, a for copy way A, and then one
  // answer for each copy. No key is left for the dialog that follows.
  SessionResult r = s.Run("LETTER.TXT<Enter>n3<Enter>aone<Enter>two<Enter>three<Enter>");
  // Status 3 means the script ended while the program still wanted a key; a program ended by F1
  // gives 0 instead.
  EXPECT_EQ(r.status, 3) << "the keys run out at the next dialog";
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_EQ(counters, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "one\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.002"), "two\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.003"), "three\r\n");
  EXPECT_FALSE(s.ReadFile("LETTER.004").has_value());
  // The ending 000 belongs to copy way C, so a run of way A must not leave such a file. It also
  // shows that numbering starts at 1 and not at 0.
  EXPECT_FALSE(s.ReadFile("LETTER.000").has_value());
  EXPECT_EQ(s.Row(11), kFirstQuestion) << "a new dialog follows the run";
  EXPECT_EQ(Counter(s.video()), "1") << "and shows the counter from 1 again";
}

TEST(CopyLoop, ASecondRunAsksAboutTheDefaultNamesItFindsAgain) {
  HeadlessSession s;
  std::vector<std::string> row16;
  std::vector<std::string> counters;
  s.set_on_key_read([&](const CellVideo& v) {
    std::string row = s.Row(16);
    // Only unanswered questions and empty name fields are kept. The reads while NEW.TXT is being
    // typed also find text on row 16, but that text no longer equals the prompt.
    if (row == kDefaultQuestion || row == kAskName) row16.push_back(row);
    if (AtAnswer(v)) counters.push_back(Counter(v));
  });
  s.WriteFile("LETTER.TXT", kAskingMaster);
  // In "aa" the first letter chooses copy way A and the second is the answer of copy 1.
  std::string first = "LETTER.TXT<Enter>n2<Enter>aa<Enter>b<Enter>";
  // Copy 1: N and a new name; copy 2 tries the next default name, LETTER.002, and overwrites it.
  std::string second = "LETTER.TXT<Enter>n2<Enter>aNNEW.TXT<Enter>c<Enter>yd<Enter>";
  // Both runs share one session, so the second starts from the dialog that follows the first. Its
  // keys after the copy way are N, NEW.TXT, the answer c, then y to overwrite LETTER.002 and the
  // answer d.
  s.Run(first + second);
  // The number on the screen counts the copies of one run and starts again with the next.
  EXPECT_EQ(counters, (std::vector<std::string>{"1", "2", "1", "2"}));
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "a\r\n") << "kept after the N answer";
  EXPECT_EQ(CopyFileText(s, "NEW.TXT"), "c\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.002"), "d\r\n") << "overwritten";
  // The refused LETTER.001 still used up number 1, so copy 2 was tried as 002 and nothing got as
  // far as 003.
  EXPECT_FALSE(s.ReadFile("LETTER.003").has_value());
  ASSERT_EQ(row16.size(), 3u);
  EXPECT_EQ(row16[0], kDefaultQuestion);
  EXPECT_EQ(row16[1], kAskName) << "the N answer clears the row for the name";
  EXPECT_EQ(row16[2], kDefaultQuestion);
}

// Each case answers one overwrite question with one key, then types the copy's text. The file's
// content shows that the key counted as consent and did not slip into the answer.
TEST(CopyLoop, AnyKeyButNAndF1Overwrites) {
  struct Case {
    std::string_view key;
    bool typed;  // asked about a typed name (else about the default name)
  } cases[] = {
      {"y", false},     {"Y", false},    {"x", false},    {"<Enter>", false},
      {"<Esc>", false}, {"中", false},   {"<F2>", false}, {"y", true},
      {"x", true},      {"<Esc>", true}, {"中", true},    {"<F2>", true},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    std::string row16;
    s.set_on_key_read([&](const CellVideo& v) {
      // Row 16 is sampled once the copy waits for its answer, when the question and its echoed
      // reply are still on the screen.
      if (AtAnswer(v)) row16 = s.Row(16);
    });
    s.WriteFile("LETTER.TXT", kAskingMaster);
    s.WriteFile("LETTER.001", "old");
    s.WriteFile("OTHER.TXT", "old");
    std::string keys = "LETTER.TXT<Enter>n1<Enter>a";
    // N turns down the default name, and OTHER.TXT exists as well, so the key under test meets the
    // second question instead of the first.
    if (c.typed) keys += "NOTHER.TXT<Enter>";
    keys += std::string(c.key) + "new<Enter>";
    s.Run(keys);
    std::string file = c.typed ? "OTHER.TXT" : "LETTER.001";
    EXPECT_EQ(CopyFileText(s, file), "new\r\n") << c.key << " typed=" << c.typed;
    // The echo is Y for every key that overwrites, even for Esc, F2 or a double-byte character;
    // the key itself is not shown.
    EXPECT_EQ(row16, std::string(c.typed ? kTypedQuestion : kDefaultQuestion) + "Y")
        << c.key << " typed=" << c.typed;
    if (c.typed) {
      // Checked only for typed names, because in the other cases LETTER.001 is the file being
      // overwritten.
      EXPECT_EQ(*s.ReadFile("LETTER.001"), "old") << c.key;
    }
  }
}

TEST(CopyLoop, NAtATypedNameAsksForAnotherNameAndAnEmptyNameBeeps) {
  HeadlessSession s;
  // Row 16 and the bells at every key read where row 16 holds a question or an empty name field.
  std::vector<std::pair<std::string, int>> seen;
  s.set_on_key_read([&](const CellVideo& v) {
    std::string row = s.Row(16);
    if (row == kDefaultQuestion || row == kTypedQuestion || row == kAskName) {
      // The bell count is stored with the row so that two neighbouring entries show whether the
      // key between them rang the bell.
      seen.push_back({row, v.bells()});
    }
  });
  s.WriteFile("LETTER.TXT", kAskingMaster);
  s.WriteFile("LETTER.001", "old");
  s.WriteFile("OTHER.TXT", "old");
  // After the copy way come N, an empty name, OTHER.TXT, n at the question about it, THIRD.TXT and
  // the answer v. Both cases of the letter N are used, one at each question.
  s.Run("LETTER.TXT<Enter>n1<Enter>aN<Enter>OTHER.TXT<Enter>nTHIRD.TXT<Enter>v<Enter>");
  EXPECT_EQ(CopyFileText(s, "THIRD.TXT"), "v\r\n");
  EXPECT_EQ(*s.ReadFile("OTHER.TXT"), "old");
  EXPECT_EQ(*s.ReadFile("LETTER.001"), "old");
  // A typed name replaces the default name for this copy; the loop does not go on to the next
  // number by itself.
  EXPECT_FALSE(s.ReadFile("LETTER.002").has_value());
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].first, kDefaultQuestion);
  EXPECT_EQ(seen[1].first, kAskName);
  EXPECT_EQ(seen[2].first, kAskName) << "an empty name is read again";
  // Bell counts are compared with the entry before, since the earlier questions have already rung
  // an unknown number of times.
  EXPECT_EQ(seen[2].second, seen[1].second + 1) << "after a bell";
  EXPECT_EQ(seen[3].first, kTypedQuestion);
  EXPECT_EQ(seen[3].second, seen[2].second + 1) << "the question rings the bell";
  EXPECT_EQ(seen[4].first, kAskName);
}

TEST(CopyLoop, ANameOfTheMasterOrTheDataFileIsRefusedWithTheBell) {
  // The master reads one field, so that the copy shows the data file was read intact.
  constexpr std::string_view kMaster = "@1 who\r\n^who^\r\n\x1A";
  struct Case {
    std::string_view name;
    std::string data_name;  // the data file's name as typed and stored
    std::string keys;       // after the copy way
    size_t names;           // names asked for
  } cases[] = {
      {"the master typed after N", "DATA.DAT", "NLETTER.TXT<Enter>NEW.TXT<Enter>", 2},
      {"the master under another path", "DATA.DAT", "N./LETTER.TXT<Enter>NEW.TXT<Enter>", 2},
      {"the data file typed after N", "DATA.DAT", "NDATA.DAT<Enter>NEW.TXT<Enter>", 2},
      {"the data file as the default name", "LETTER.001", "NEW.TXT<Enter>", 1},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    // The bells between the key read before and each name asked for.
    std::vector<int> bells_before_name;
    int bells = 0;
    s.set_on_key_read([&](const CellVideo& v) {
      // Column 31 is the first cell of the name field: ten blanks, ten double-width characters and
      // the colon take columns 0 to 30. The cursor test leaves out reads further along the field.
      if (s.Row(16) == kAskName && v.GetCursor() == ScreenPos{16, 31}) {
        bells_before_name.push_back(v.bells() - bells);
      }
      // Updated at every key read, so the difference above covers just what the last key caused.
      bells = v.bells();
    });
    s.WriteFile("LETTER.TXT", kMaster);
    s.WriteFile(c.data_name, "a\r\n");
    // When the data file is itself LETTER.001 it must keep its content. Otherwise an old
    // LETTER.001 is needed, so that the default-name question appears and its N leads to the name
    // prompt.
    if (c.data_name != "LETTER.001") s.WriteFile("LETTER.001", "old");
    // Here y says that there is a data file, whose name follows, then one copy and copy way A.
    SessionResult r = s.Run("LETTER.TXT<Enter>y" + c.data_name + "<Enter>1<Enter>a" + c.keys);
    EXPECT_EQ(r.status, 3) << c.name;
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    EXPECT_EQ(*s.ReadFile("LETTER.TXT"), kMaster) << c.name;
    EXPECT_EQ(*s.ReadFile(c.data_name), "a\r\n") << c.name;
    EXPECT_EQ(CopyFileText(s, "NEW.TXT"), "a\r\n") << c.name;
    ASSERT_FALSE(bells_before_name.empty()) << c.name;
    // The last prompt is the one after the refusal. With LETTER.001 as the data file it is also
    // the only one: the default name is refused at once, without an overwrite question.
    EXPECT_EQ(bells_before_name.back(), 1) << c.name << ": the refusal rings the bell";
    EXPECT_EQ(bells_before_name.size(), c.names) << c.name;
  }
}

TEST(CopyLoop, F1AtTheQuestionsEndsTheProgram) {
  struct Case {
    std::string_view name;
    std::string_view keys;
  } cases[] = {
      {"at the default-name question", "<F1>LETTER.TXT<Enter>"},
      {"at the typed name", "NNE<F1>LETTER.TXT<Enter>"},
      {"at the typed-name question", "NOTHER.TXT<Enter><F1>LETTER.TXT<Enter>"},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    s.WriteFile("LETTER.TXT", kAskingMaster);
    s.WriteFile("LETTER.001", "old");
    s.WriteFile("OTHER.TXT", "old");
    // Each script goes on with a master name that a new dialog would accept, so a program that
    // merely returned to the dialog would read on and not end with status 0.
    SessionResult r = s.Run("LETTER.TXT<Enter>n1<Enter>a" + std::string(c.keys));
    EXPECT_EQ(r.status, 0) << c.name;
    // Keys were left over, so it was F1 that ended the program and not the end of the script.
    EXPECT_FALSE(r.keysRanOut) << c.name;
    EXPECT_EQ(*s.ReadFile("LETTER.001"), "old") << c.name;
    EXPECT_EQ(*s.ReadFile("OTHER.TXT"), "old") << c.name;
    // The name broken off by F1 must not be used for a file.
    EXPECT_FALSE(s.ReadFile("NE").has_value()) << c.name;
  }
}

TEST(CopyLoop, DefaultNamesComeFromTheMasterNameUpToItsFirstDot) {
  // The name of 60 letters loses two, which leaves 58 bytes. A double-byte character after 57
  // letters would end at byte 59 and is dropped, while after 56 letters it ends at byte 58 and
  // stays.
  struct Case {
    std::string master;  // as typed and as stored
    std::string first;   // the first two copy names
    std::string second;
  } cases[] = {
      {"LETTER", "LETTER.001", "LETTER.002"},
      {".TXT", ".001", ".002"},
      {"A.B.C", "A.001", "A.002"},
      {"SUB\\A.DOC", "SUB/A.001", "SUB/A.002"},
      {std::string(60, 'M'), std::string(58, 'M') + ".001", std::string(58, 'M') + ".002"},
      // A double-byte character across the 58th byte is left out whole; one that ends there stays.
      {std::string(57, 'A') + "信.T", std::string(57, 'A') + ".001", std::string(57, 'A') + ".002"},
      {std::string(56, 'A') + "信.T", std::string(56, 'A') + "信.001",
       std::string(56, 'A') + "信.002"},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    std::string stored = c.master;
    // The name is typed with a backslash as under DOS, but the test stores and looks up the file
    // with a forward slash.
    std::replace(stored.begin(), stored.end(), '\\', '/');
    // This master has no variables, so the copies are made without reading a key.
    s.WriteFile(stored, "x\r\n\x1A");
    s.Run(c.master + "<Enter>n2<Enter>a");
    EXPECT_EQ(CopyFileText(s, c.first), "x\r\n") << c.master;
    EXPECT_EQ(CopyFileText(s, c.second), "x\r\n") << c.master;
    int files = 0;
    // Counting every file below the folder also finds a copy that was made under a wrong name or
    // in a wrong directory. The directory SUB itself is not counted.
    for (const auto& e : std::filesystem::recursive_directory_iterator(s.dir())) {
      files += e.is_regular_file();
    }
    EXPECT_EQ(files, 3) << c.master << ": the master and two copies";
  }
}

TEST(CopyLoop, TheCounterLimitQuestionComesAfter4094Copies) {
  // 4,097 copies: copy 4,095 and copy 4,096 answer N (LETTER.FFF, then LETTER.1000 with as many
  // digits as the counter needs); copy 4,097 answers Y, starts again at 001 and so finds
  // LETTER.001 on the disk.
  HeadlessSession s;
  struct Seen {
    std::string counter;
    int bells;
  };
  std::vector<Seen> at_limit;
  std::vector<std::string> row16;
  s.set_on_key_read([&](const CellVideo& v) {
    // The question is searched for within the row, and the cursor must stand on that row, so that
    // text left there from an earlier question is not counted.
    if (s.Row(12).find("磁盘上默认文件个数超限,是否重新开始计数(Y/N)?") != std::string::npos &&
        v.GetCursor().row == 12) {
      at_limit.push_back({Counter(v), v.bells()});
    }
    // Any wait on row 16 is recorded here, so the list also shows that no name was asked for
    // during the first 4,096 copies.
    if (v.GetCursor().row == 16) row16.push_back(s.Row(16));
  });
  s.WriteFile("LETTER.TXT", "x\r\n\x1A");
  // At the first question x and F1 only beep.
  SessionResult r = s.Run("LETTER.TXT<Enter>n4097<Enter>ax<F1>NnYy");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  // Copy 4,095 reads three keys (x, F1 and N), copy 4,096 reads n and copy 4,097 reads Y. The
  // final y answers the overwrite question on row 16.
  ASSERT_EQ(at_limit.size(), 5u);
  // The screen counts in decimal while the names are hexadecimal: 4095 is 0xFFF, the first number
  // at which the question comes.
  EXPECT_EQ(at_limit[0].counter, "4095");
  EXPECT_EQ(at_limit[1].bells, at_limit[0].bells + 1) << "x beeps";
  EXPECT_EQ(at_limit[2].bells, at_limit[0].bells + 2) << "F1 beeps";
  EXPECT_EQ(at_limit[3].counter, "4096");
  EXPECT_EQ(at_limit[4].counter, "4097");
  EXPECT_EQ(CopyFileText(s, "LETTER.FFE"), "x\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.FFF"), "x\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.1000"), "x\r\n");
  EXPECT_EQ(CopyFileText(s, "LETTER.001"), "x\r\n");
  // 4,097 would be 0x1001, but the Y before that copy put the names back to 001.
  EXPECT_FALSE(s.ReadFile("LETTER.1001").has_value());
  EXPECT_FALSE(s.ReadFile("LETTER.000").has_value());
  EXPECT_EQ(row16, (std::vector<std::string>{std::string(kDefaultQuestion)}))
      << "Y starts the names at 001 again, and LETTER.001 exists";
  EXPECT_EQ(s.Row(11), kFirstQuestion);
}

TEST(CopyLoop, RunsThatEndWithoutACopy) {
  struct Case {
    std::string_view name;
    std::string master;
    std::string keys;  // after the master name
    std::vector<int> messages;
  } cases[] = {
      {"copy number 0", "x\r\n\x1A", "n0<Enter>a", {}},
      {"an empty master file", "", "n1<Enter>a<Enter>", {kEmptyFile}},
      {"a typed name in a folder that does not exist",
       "x\r\n\x1A",
       "n1<Enter>aNNODIR\\X.TXT<Enter>",
       {}},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    s.WriteFile("LETTER.TXT", c.master);
    // Without an existing LETTER.001 the default name would be taken at once, and the prompt for a
    // typed name would not appear.
    if (c.keys.find("NODIR") != std::string::npos) s.WriteFile("LETTER.001", "old");
    SessionResult r = s.Run("LETTER.TXT<Enter>" + c.keys);
    EXPECT_EQ(r.status, 3) << c.name << ": the keys run out at the next dialog";
    EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
    // A missing folder ends the run without a message, unlike a default name that cannot be
    // created, which the next test covers.
    EXPECT_EQ(s.messages(), c.messages) << c.name;
    EXPECT_EQ(s.Row(11), kFirstQuestion) << c.name;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(s.dir())) {
      files.push_back(std::filesystem::relative(e.path(), s.dir()).string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = {"LETTER.TXT"};
    // Put in front because digits sort before letters, which is the order the sorted list has.
    if (c.keys.find("NODIR") != std::string::npos) expected.insert(expected.begin(), "LETTER.001");
    EXPECT_EQ(files, expected) << c.name;
  }
}

TEST(CopyLoop, ACopyFileThatCannotBeCreatedEndsTheProgramWhateverTheKey) {
  for (std::string_view key : {"<Enter>", "x", "<Esc>", "<F1>"}) {
    HeadlessSession s;
    s.WriteFile("LETTER.TXT", "x\r\n\x1A");
    // A directory of that name makes creating the copy file fail, while the master can still be
    // read.
    std::filesystem::create_directory(std::filesystem::path(s.dir()) / "LETTER.001");
    // The key under test answers the error message. The master name after it would start another
    // run if the program went back to the dialog.
    SessionResult r = s.Run("LETTER.TXT<Enter>n2<Enter>a" + std::string(key) + "LETTER.TXT<Enter>");
    EXPECT_EQ(r.status, 0) << key;
    EXPECT_FALSE(r.keysRanOut) << key;
    EXPECT_EQ(s.messages(), (std::vector<int>{kCannotCreate})) << key;
    // Two copies were asked for, but the failure at the first ends everything before the second is
    // tried.
    EXPECT_FALSE(s.ReadFile("LETTER.002").has_value()) << key;
  }
}

}  // namespace
}  // namespace xj
