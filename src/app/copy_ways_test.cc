// Copy ways B and C through whole sessions: the print menu opened from the dialog, its screens,
// the status panel and copy-file line while the copies are made and printed, the parameter file,
// and the copy files kept for B and deleted for C.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/session_copies.h"
#include "print/testing/menu_screen_golden.h"

namespace xj {
namespace {

using testing_support::CopyFileText;

// Every copy asks for one typed value, so that each copy waits for keys while it is made.
constexpr std::string_view kAskingMaster = "@2 who\r\n^who^\r\n\x1A";

// True when the program waits for the answer of the typed variable (its first key).
bool AtAnswer(const CellVideo& v) { return v.GetCursor() == ScreenPos{18, 0}; }

/// What the screen shows at each answer: the status panel, the copy-file line and row 23.
struct AtCopy {
  std::vector<std::string> panel;  // rows 11 to 14
  bool row23Cleared = false;       // columns 0 to 58 blank in attribute 0x00
};

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class CopyWaysTest : public testing::Test {
 protected:
  void SetUp() override {
    session_.WriteFile("LETTER.TXT", kAskingMaster);
    session_.set_on_key_read([this](const CellVideo& v) {
      if (!AtAnswer(v)) return;
      AtCopy at;
      for (int row = 11; row <= 14; ++row) at.panel.push_back(session_.Row(row));
      at.row23Cleared = true;
      for (int col = 0; col <= 58; ++col) {
        if (v.At({23, col}) != Cell{' ', 0x00}) at.row23Cleared = false;
      }
      copies_.push_back(at);
    });
  }
  HeadlessSession session_;
  std::vector<AtCopy> copies_;
};

TEST_F(CopyWaysTest, CopyWayBAsksForAParameterFileAndShowsTheMenuScreen) {
  std::vector<std::string> prompt;
  session_.set_on_key_read([&](const CellVideo& v) {
    if (prompt.empty() && v.GetCursor() == ScreenPos{21, 33}) {
      for (int row = 14; row <= 23; ++row) prompt.push_back(session_.Row(row));
    }
  });
  SessionResult r = session_.Run("LETTER.TXT<Enter>n1<Enter>b<Enter>");
  EXPECT_TRUE(r.keysRanOut) << "the menu waits in the parameter grid";
  ASSERT_EQ(prompt.size(), 10u);
  EXPECT_EQ(prompt[0], "          选择形成拷贝文件方式(A/B/C):b") << "the dialog stays";
  EXPECT_EQ(prompt[7], "输入打印参数文件名(或按<换行>键):");
  EXPECT_EQ(prompt[8], "");
  EXPECT_EQ(prompt[9], "") << "the F1 hint is cleared";
  EXPECT_EQ(session_.Screen(), kFreshMenuScreen);
  EXPECT_EQ(session_.video().At({23, 0}).attr, 0x47);
  EXPECT_EQ(session_.video().At({1, 2}).attr, 0x17);
  EXPECT_EQ(session_.video().At({1, 32}).attr, 0x07);
  EXPECT_EQ(session_.video().GetCursor(), (ScreenPos{1, 32})) << "on the first field";
}

TEST_F(CopyWaysTest, CopyWayBShowsTheStatusPanelAndKeepsEveryCopy) {
  struct Case {
    std::string_view menuKeys;
    std::string_view beforePrinting;  // page print asks for its page range at every copy
    bool printed;
  } cases[] = {{"<F2>", "", true},
               {"<F3>", "<Enter><Enter>", true},
               {"<F4>", "", true},
               {"<F1>", "", false}};
  for (const Case& c : cases) {
    HeadlessSession s;
    std::vector<AtCopy> copies;
    s.set_on_key_read([&](const CellVideo& v) {
      if (AtAnswer(v)) copies.push_back({{s.Row(11), s.Row(12), s.Row(13), s.Row(14)}});
    });
    s.WriteFile("LETTER.TXT", kAskingMaster);
    std::string print(c.beforePrinting);
    std::string keys = "LETTER.TXT<Enter>n2<Enter>bP.PRM<Enter>" + std::string(c.menuKeys) +
                       "one<Enter>" + print + "two<Enter>" + print;
    SessionResult r = s.Run(keys);
    EXPECT_TRUE(r.keysRanOut) << "the keys run out at the next dialog";
    ASSERT_EQ(copies.size(), 2u) << c.menuKeys;
    EXPECT_EQ(copies[0].panel,
              (std::vector<std::string>{
                  "          COPY NUMBER__拷贝份数:2      COPY WAY__形成拷贝方式:b",
                  "          MASTER FILE__主文件名:LETTER.TXT", "          DATA FILE__数据文件名:",
                  "          COPY FILE__拷贝文件名:LETTER.001"}))
        << c.menuKeys;
    EXPECT_EQ(copies[1].panel[3], "          COPY FILE__拷贝文件名:LETTER.002") << c.menuKeys;
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), "one\r\n") << c.menuKeys;
    EXPECT_EQ(CopyFileText(s, "LETTER.002"), "two\r\n") << c.menuKeys;
    std::optional<std::string> parameters = s.ReadFile("P.PRM");
    ASSERT_TRUE(parameters.has_value()) << "F1 writes the parameter file back too";
    EXPECT_EQ(parameters->size(), 512u);
    EXPECT_EQ(parameters->substr(0, 4),
              "\xD2\x04"
              "66");
    const std::string& sent = s.printer().sent;
    EXPECT_EQ(sent.find("one") != std::string::npos, c.printed) << c.menuKeys;
    EXPECT_EQ(sent.find("two") != std::string::npos, c.printed) << c.menuKeys;
  }
}

TEST(CopyWays, TheMasterAndTheDataFileAreNeverTakenAsTheParameterFile) {
  // The master reads one field, so that a copy shows what the data file holds.
  constexpr std::string_view kMaster = "@1 who\r\nDear ^who^\r\n\x1A";
  struct Case {
    std::string_view name;
    std::string master;  // LETTER.TXT
    std::string data;    // DATA.DAT
    std::string typed;   // at the parameter-file prompt, before P.PRM
  } cases[] = {
      {"an empty master", "", "", "LETTER.TXT"},
      {"the master under another path", std::string(kMaster), "Ann\r\n", "./LETTER.TXT"},
      {"an empty data file", std::string(kMaster), "", "DATA.DAT"},
      {"the data file under another path", std::string(kMaster), "", "./DATA.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession s;
    // The bells rung before each time the prompt waits for the first key of a name.
    std::vector<int> bells_at_prompt;
    s.set_on_key_read([&](const CellVideo& v) {
      if (v.GetCursor() == ScreenPos{21, 33} && s.Row(21) == "输入打印参数文件名(或按<换行>键):") {
        bells_at_prompt.push_back(v.bells());
      }
    });
    s.WriteFile("LETTER.TXT", c.master);
    s.WriteFile("DATA.DAT", c.data);
    SessionResult r = s.Run("LETTER.TXT<Enter>yDATA.DAT<Enter>1<Enter>b" + c.typed +
                            "<Enter>P.PRM<Enter><F2><Enter>");
    EXPECT_TRUE(r.keysRanOut);
    EXPECT_EQ(*s.ReadFile("LETTER.TXT"), c.master);
    EXPECT_EQ(*s.ReadFile("DATA.DAT"), c.data);
    // The name is refused with the bell and asked again; the next one is taken.
    EXPECT_EQ(bells_at_prompt.size(), 2u);
    if (bells_at_prompt.size() == 2u) {
      EXPECT_EQ(bells_at_prompt[1], bells_at_prompt[0] + 1);
    }
    std::optional<std::string> parameters = s.ReadFile("P.PRM");
    EXPECT_EQ(parameters.value_or("").substr(0, 2), "\xD2\x04");
    std::optional<std::string> copy = s.ReadFile("LETTER.001");
    if (copy.has_value()) {
      EXPECT_EQ(copy->find("\xD2\x04"), std::string::npos);
    }
  }
}

TEST_F(CopyWaysTest, CopyWayCPrintsEveryCopyUnderOneNameAndLeavesNoCopyFile) {
  session_.WriteFile("LETTER.000", "an old file of that name");
  SessionResult r = session_.Run("LETTER.TXT<Enter>n2<Enter>c<Enter><F2>one<Enter>two<Enter>");
  EXPECT_TRUE(r.keysRanOut);
  ASSERT_EQ(copies_.size(), 2u);
  for (const AtCopy& at : copies_) {
    EXPECT_EQ(at.panel[1], "          MASTER FILE__主文件名:LETTER.TXT");
    EXPECT_EQ(at.panel[3], "          COPY FILE__拷贝文件名:LETTER.000");
  }
  EXPECT_EQ(copies_[0].panel[0], "          COPY NUMBER__拷贝份数:2      COPY WAY__形成拷贝方式:c");
  EXPECT_TRUE(copies_[1].row23Cleared) << "row 23 is cleared after each copy is printed";
  EXPECT_EQ(FilesIn(session_.dir()), (std::vector<std::string>{"LETTER.TXT"}));
  const std::string& sent = session_.printer().sent;
  EXPECT_NE(sent.find("one"), std::string::npos);
  EXPECT_LT(sent.find("one"), sent.find("two"));
  EXPECT_EQ(session_.Row(11), "          请输入主文件名:") << "a new dialog follows";
}

TEST_F(CopyWaysTest, CopyWayCStoppedWhilePrintingEndsTheRunAndKeepsTheUnprintedCopy) {
  std::vector<std::string> said;  // rows 16 and 23 at each key
  session_.set_on_key_read(
      [&](const CellVideo&) { said.push_back(session_.Row(16) + "|" + session_.Row(23)); });
  SessionResult r =
      session_.Run("LETTER.TXT<Enter>n3<Enter>c<Enter><F2>one<Enter><poll><C-c><Space>");
  EXPECT_TRUE(r.keysRanOut);
  // The copy that was stopped is kept under the name copy way B gives the first copy, and the
  // program says so until a key.
  EXPECT_EQ(FilesIn(session_.dir()), (std::vector<std::string>{"LETTER.001", "LETTER.TXT"}));
  EXPECT_EQ(CopyFileText(session_, "LETTER.001"), "one\r\n");
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2],
            "          未打印完的拷贝文件存为: LETTER.001|"
            "拷贝文件没有全部打印,已保存在磁盘上,请按任一键继续");
  EXPECT_EQ(session_.Row(11), "          请输入主文件名:") << "no further copy after the stop";
}

TEST_F(CopyWaysTest, CopyWayCWithF1InTheMenuMakesNoCopy) {
  SessionResult r = session_.Run("LETTER.TXT<Enter>n2<Enter>c<Enter><F1>");
  EXPECT_TRUE(r.keysRanOut);
  EXPECT_TRUE(copies_.empty());
  EXPECT_EQ(FilesIn(session_.dir()), (std::vector<std::string>{"LETTER.TXT"}));
  EXPECT_TRUE(session_.printer().sent.empty());
}

// Copy way C with a printer that fails at the second copy, on the in-memory disk: the failure is
// on the status row and the printer-not-ready message while printing, a key after the fault is
// cleared prints the copy, and Ctrl-C gives it up and keeps it; where that ends the run, the print
// job is given up, and every copy of it is kept.
TEST(CopyWayCWithAFailingPrinter, KeepsEveryCopyThePrinterDidNotTake) {
  struct Case {
    std::string_view name;
    std::string_view way;           // the menu key and what each copy asks before it prints
    std::string_view atFault;       // the key at the printer's message
    std::string_view afterFault;    // what the third copy needs, when it is made
    std::vector<std::string> left;  // the files on the disk at the end
    bool third;                     // the third copy was printed
  };
  const Case kCases[] = {
      {"general, a key after the fault", "<F2>", "<Space>", "three<Enter>", {"LETTER.TXT"}, true},
      {"general, Ctrl-C",
       "<F2>",
       "<C-c><Space>",
       "",
       {"LETTER.001", "LETTER.002", "LETTER.TXT"},
       false},
      // The next copy meets the printer still failed, and a key brings it back.
      {"page, Ctrl-C skips the copy",
       "<F3>",
       "<C-c><Space>",
       "three<Enter><Enter><Enter><Space>",
       {"LETTER.002", "LETTER.TXT"},
       true},
      {"fold, Ctrl-C",
       "<F4>",
       "<C-c><Space>",
       "",
       {"LETTER.001", "LETTER.002", "LETTER.TXT"},
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("LETTER.TXT", kAskingMaster);
    const bool page = c.way == "<F3>";
    const std::string range = page ? "<Enter><Enter>" : "";
    // The printer takes the first copy and fails a few bytes into the second.
    std::string status_at_message;
    std::string row22_at_message;
    bool armed = false;
    s.set_on_key_read([&](const CellVideo&) {
      if (!armed && s.printer().sent.find("one") != std::string::npos) {
        s.printer().FailAfter(5, 1, "Printer LPT1.PRN: disk full");
        armed = true;
      }
      if (s.printer().failing() && row22_at_message.empty()) {
        status_at_message = s.statusRow();
        row22_at_message = s.Row(22);
      }
    });
    SessionResult r =
        s.Run("LETTER.TXT<Enter>n3<Enter>c<Enter>" + std::string(c.way) + "one<Enter>" + range +
              "two<Enter>" + range + std::string(c.atFault) + std::string(c.afterFault));
    EXPECT_TRUE(r.keysRanOut);
    EXPECT_EQ(status_at_message, "Printer LPT1.PRN: disk full");
    EXPECT_EQ(row22_at_message,
              "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.");
    std::vector<std::string> left;
    for (std::string_view name :
         {"LETTER.000", "LETTER.001", "LETTER.002", "LETTER.003", "LETTER.TXT"}) {
      if (disk.File(name)) left.emplace_back(name);
    }
    EXPECT_EQ(left, c.left);
    if (disk.File("LETTER.002")) {
      EXPECT_EQ(CopyFileText(s, "LETTER.002"), "two\r\n") << "the unprinted copy is whole";
    }
    EXPECT_EQ(s.printer().sent.find("three") != std::string::npos, c.third);
    EXPECT_EQ(s.Row(11), "          请输入主文件名:") << "back at the title screen";
  }
}

TEST(CopyWayCWithAFailingPrinter, AKeyAfterTheFaultPrintsTheCopyWhereverItCame) {
  constexpr std::string_view kKeys = "LETTER.TXT<Enter>n1<Enter>c<Enter><F2>one<Enter>";
  MemoryDos reference_disk;
  HeadlessSession reference(reference_disk);
  reference.WriteFile("LETTER.TXT", kAskingMaster);
  reference.Run(kKeys);
  const std::string whole = reference.printer().sent;
  for (size_t at : {size_t{0}, size_t{1}, size_t{60}, whole.size()}) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    MemoryDos disk;
    HeadlessSession s(disk);
    s.WriteFile("LETTER.TXT", kAskingMaster);
    s.printer().FailAfter(at);
    SessionResult r = s.Run(std::string(kKeys) + "<Space>");
    EXPECT_TRUE(r.keysRanOut);
    EXPECT_FALSE(disk.File("LETTER.000")) << "the copy was printed and removed";
    EXPECT_FALSE(disk.File("LETTER.001")) << "and not kept";
    EXPECT_EQ(s.printer().sent, whole) << "every byte once";
    EXPECT_EQ(s.statusRow(), "") << "the fault is over";
  }
}

TEST(CopyWayCWithAFailingPrinter, APrinterThatNeverComesBackEndsAHeadlessRunWhenTheKeysRunOut) {
  MemoryDos disk;
  HeadlessSession s(disk);
  s.WriteFile("LETTER.TXT", "Dear sir\r\n\x1A");
  s.printer().FailAfter(0, 1000, "Printer command ended (exit status 1)");
  SessionResult r = s.Run("LETTER.TXT<Enter>n1<Enter>c<Enter><F2><Space><Space>");
  EXPECT_TRUE(r.keysRanOut);
  EXPECT_EQ(s.printer().retries, 2) << "every key tried the printer again";
  EXPECT_EQ(s.Row(22), "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.");
  EXPECT_EQ(s.printer().jobs_abandoned, 1) << "the job is given up as the program ends";
  EXPECT_FALSE(disk.File("LETTER.000")) << "no copy is left under the name of copy way C";
  EXPECT_TRUE(disk.File("LETTER.001")) << "the copy is kept under the name of copy way B";
  EXPECT_EQ(s.notes(), std::vector<std::string>{"The copy LETTER.001 was not printed and is kept"});
}

}  // namespace
}  // namespace xj
