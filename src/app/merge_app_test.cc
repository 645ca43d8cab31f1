// Whole sessions of the dialog through the in-process headless host.
#include "app/merge_app.h"

#include <gtest/gtest.h>

#include "app/testing/session_copies.h"
#include "host/headless_session.h"

namespace xj {
namespace {

// Scripted key sessions drive the dialog here, and the tests then read back the screen, colours,
// cursor and bell count it leaves. The fixture's SetUp writes a master file and a data file, which
// a script can name or leave unused. A script that ends without leaving the program stops it where
// it waits for the next key, so a test picks the moment it inspects by where it cuts its keys.
// Tests that reach the copy loop put a LETTER.001 on the disk first, so that the loop halts at its
// overwrite question with the screen intact.
constexpr std::string_view kTitleScreen =
    "信件处理       ┌──────────────────────────────────────────┐                 1\n"
    "               │   囗 囗 囗 囗 囗                         │\n"
    "               │                                          │\n"
    "               │                   -------------------    │\n"
    "               │                                          │\n"
    "               │                   -------------------    │\n"
    "               │                                          │\n"
    "               │ 航     空         -------------------    │\n"
    "               │ PAR AVION                                │\n"
    "               └──────────────────────────────────────────┘\n";

// Run hands the keys to the one session_ of the test, and Attr, Cursor and Bells read that
// session's video afterwards, so they are meaningful only once Run has returned.
class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    session_.WriteFile("LETTER.TXT", "Dear\r\n\x1A");
    session_.WriteFile("ADDR.DAT", "a,b\r\n");
  }
  SessionResult Run(std::string_view keys) { return session_.Run(keys); }
  uint8_t Attr(int row, int col) { return session_.video().At({row, col}).attr; }
  ScreenPos Cursor() { return session_.video().GetCursor(); }
  int Bells() { return session_.video().bells(); }
  HeadlessSession session_;
};

TEST_F(DialogTest, TitleScreenAndFirstQuestion) {
  SessionResult r = Run("");
  // Status 3 means the script ran out while the program wanted a key; leaving with F1 gives status
  // 0 instead.
  EXPECT_EQ(r.status, 3) << "the keys ran out at the first question";
  EXPECT_EQ(testing_support::WaitingAt(session_), testing_support::kFirstQuestion);
  std::string screen = session_.Screen();
  EXPECT_EQ(screen.substr(0, kTitleScreen.size()), kTitleScreen);
  EXPECT_EQ(session_.Row(11), "          请输入主文件名:");
  // The hint starts in column 58 with a blank of its own, which makes 59 blanks before "F1".
  EXPECT_EQ(session_.Row(23), std::string(59, ' ') + "F1=返回到主命令表");
  // The question starts in column 10 and takes 15 bytes, seven two-byte characters and a colon, so
  // the answer begins in column 25.
  EXPECT_EQ(Cursor(), (ScreenPos{11, 25}));
  // The title's four characters fill eight cells, each brown on red.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(Attr(0, c), 0x46) << c;
  for (int row = 0; row < 10; ++row) {
    // ASSERT stops at the first wrong cell instead of reporting up to 440 of them.
    for (int c = 15; c < 59; ++c) ASSERT_EQ(Attr(row, c), 0x64) << row << "," << c;
  }
  for (int c = 10; c < 25; ++c) EXPECT_EQ(Attr(11, c), 0x17);
  // The hint is 19 bytes long with its blanks, so it colours columns 58 to 76 and column 77 keeps
  // the cleared screen's attribute.
  for (int c = 58; c < 77; ++c) EXPECT_EQ(Attr(23, c), 0x17);
  EXPECT_EQ(Attr(23, 77), 0x07);
  EXPECT_EQ(Attr(0, 76), 0x07) << "the counter keeps the cleared screen's colours";
  EXPECT_EQ(Attr(12, 0), 0x07);
}

// F1 is pressed after three letters of a name, so leaving must work in the middle of an answer and
// not only on an empty one.
TEST_F(DialogTest, F1AtTheFirstQuestionLeavesWithStatus0) {
  SessionResult r = Run("LET<F1>");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.keysRanOut);
}

TEST_F(DialogTest, EmptyNameBeepsAndKeepsTheCursor) {
  Run("<Enter><Enter>");
  EXPECT_EQ(Bells(), 2);
  EXPECT_EQ(Cursor(), (ScreenPos{11, 25}));
  EXPECT_EQ(session_.Row(12), "") << "the question is not repeated";
}

TEST_F(DialogTest, AMissingFileShowsMessage1AndAsksAgainWithTheNameBlanked) {
  // Each run starts the program afresh, so every step is a script of its own.
  Run("NOFILE.TXT<Enter>");
  EXPECT_TRUE(session_.Row(23).starts_with("磁盘上没有此文件, 请按任一键返回"));
  EXPECT_EQ(Attr(23, 0), 0x46);

  HeadlessSession again;
  again.WriteFile("LETTER.TXT", "x\r\n\x1A");
  EXPECT_EQ(again.Run("NOFILE.TXT<Enter><Space>").status, 3);
  EXPECT_EQ(again.Row(11), "          请输入主文件名:");
  EXPECT_EQ(again.Row(23), std::string(59, ' ') + "F1=返回到主命令表");
  EXPECT_EQ(again.video().GetCursor(), (ScreenPos{11, 25}));

  HeadlessSession opened;
  opened.WriteFile("LETTER.TXT", "x\r\n\x1A");
  // Opening LETTER.TXT on the second try proves that nothing of the refused name stays in the
  // buffer, which the blanked row alone would not show.
  opened.Run("NOFILE.TXT<Enter><Space>LETTER.TXT<Enter>");
  EXPECT_EQ(opened.Row(11), "          请输入主文件名:LETTER.TXT");
  EXPECT_EQ(opened.Row(12), "          有无数据文件名(Y/N)?");
}

TEST_F(DialogTest, F1AtAMessageLeavesAtOnce) { EXPECT_EQ(Run("NOFILE<Enter><F1>").status, 0); }

// Row 13 holds the data file question when there is one, so the copy number is asked on row 14
// after a yes and on row 13 after a no.
TEST_F(DialogTest, DataFileQuestionTakesOnlyNAsNo) {
  struct Case {
    std::string_view key;
    std::string_view shown;
    int copy_number_row;
  } cases[] = {
      {"y", "Y", 14},       {"Y", "Y", 14},     {"1", "Y", 14}, {"中", "Y", 14},
      {"<Enter>", "Y", 14}, {"<Esc>", "Y", 14}, {"N", "N", 13}, {"n", "N", 13},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    s.WriteFile("LETTER.TXT", "x\r\n\x1A");
    s.WriteFile("ADDR.DAT", "a\r\n");
    s.Run(std::string("LETTER.TXT<Enter>") + std::string(c.key) + "ADDR.DAT<Enter>");
    EXPECT_EQ(s.Row(12), std::string("          有无数据文件名(Y/N)?") + std::string(c.shown))
        << c.key;
    // After a no, the keys of ADDR.DAT go to the copy-number question itself, so only the start of
    // the row is compared.
    EXPECT_TRUE(s.Row(c.copy_number_row).starts_with("          请输入拷贝份数")) << c.key;
  }
}

TEST_F(DialogTest, CopyWayAcceptsOnlyTheLettersAndClearsTheExplanationForA) {
  // The answers n and 12 put the copy-way question on row 14; its 28 bytes from column 10 leave
  // the cursor in column 38, and none of the five refused keys may move it.
  Run("LETTER.TXT<Enter>n12<Enter><Enter><F2><A-a>x中");
  EXPECT_EQ(session_.Row(14), "          选择形成拷贝文件方式(A/B/C):");
  EXPECT_EQ(session_.Row(15), "          (A:只存盘  B:存盘且打印  C:只打印)");
  EXPECT_EQ(Bells(), 5) << "Enter, F2, Alt-A, x and a Chinese character beep";
  EXPECT_EQ(Cursor(), (ScreenPos{14, 38}));

  HeadlessSession a;
  a.WriteFile("LETTER.TXT", "x\r\n\x1A");
  // Copy number 0 makes no copy, so the run ends and a new dialog starts.
  a.Run("LETTER.TXT<Enter>n0<Enter>a<F1>");
  EXPECT_EQ(a.Row(11), "          请输入主文件名:");
}

TEST_F(DialogTest, CopyWayCWithF1InThePrintMenuEndsTheRun) {
  Run("LETTER.TXT<Enter>n<Enter>c<Enter><F1>");  // no parameter file, F1 in the print menu
  EXPECT_EQ(session_.Row(11), "          请输入主文件名:") << "a new dialog starts";
  EXPECT_EQ(session_.Row(12), "");
}

// F1 in the print menu does not end a run of copy way B as it does one of way C: the run goes on
// to the copy loop.
TEST_F(DialogTest, CopyWayBWithF1InThePrintMenuShowsTheStatusPanel) {
  // LETTER.001 exists, so the copy loop stops at its question on row 16 with the panel shown.
  session_.WriteFile("LETTER.001", "old");
  Run("LETTER.TXT<Enter>yADDR.DAT<Enter><Enter>b<Enter><F1>");
  EXPECT_EQ(session_.Row(11), "          COPY NUMBER__拷贝份数:1      COPY WAY__形成拷贝方式:b");
  EXPECT_EQ(session_.Row(12), "          MASTER FILE__主文件名:LETTER.TXT");
  EXPECT_EQ(session_.Row(13), "          DATA FILE__数据文件名:ADDR.DAT");
  EXPECT_EQ(session_.Row(14), "          COPY FILE__拷贝文件名:LETTER.001");
  EXPECT_TRUE(session_.Row(16).starts_with("          磁盘上有与默认文件名同名的文件"));
  // The label takes 22 bytes from column 10, so it ends in column 31. The digit stands in column
  // 32, the gap covers 33 to 38, and COPY WAY starts in 39.
  EXPECT_EQ(Attr(11, 31), 0x17);
  EXPECT_EQ(Attr(11, 32), 0x07) << "the number keeps the cell colours";
  EXPECT_EQ(Attr(11, 38), 0x07);
  EXPECT_EQ(Attr(11, 39), 0x17) << "six blank columns after a one-digit number";
  EXPECT_EQ(session_.Row(0).substr(session_.Row(0).size() - 1), "1");
}

TEST_F(DialogTest, ARunWithoutDataFileAfterOneWithShowsAnEmptyDataName) {
  session_.WriteFile("LETTER.001", "old");
  // First run: data file, copy way B (F1 in the print menu: copies are only saved); N keeps
  // LETTER.001 and the typed name X.TXT is made. The second run has no data file.
  Run("LETTER.TXT<Enter>yADDR.DAT<Enter><Enter>b<Enter><F1>nX.TXT<Enter>"
      "LETTER.TXT<Enter>n<Enter>b<Enter><F1>");
  // ADDR.DAT would show here if the name from the first run were carried over into the second.
  EXPECT_EQ(session_.Row(13), "          DATA FILE__数据文件名:");
  EXPECT_EQ(session_.Row(12), "          MASTER FILE__主文件名:LETTER.TXT");
}

// Way A has no print menu and no status panel, so the answered questions stay on rows 11 to 14
// while the copy loop asks on row 16.
TEST_F(DialogTest, CopyWayAKeepsTheDialogAndShowsTheKeyAsTyped) {
  session_.WriteFile("LETTER.001", "old");
  Run("LETTER.TXT<Enter>n1<Enter>A");
  EXPECT_EQ(session_.Row(11), "          请输入主文件名:LETTER.TXT");
  EXPECT_EQ(session_.Row(13), "          请输入拷贝份数(<<回车>>键默认为一份):1");
  EXPECT_EQ(session_.Row(14), "          选择形成拷贝文件方式(A/B/C):A");
  EXPECT_EQ(session_.Row(15), "") << "the explanation is cleared";
  EXPECT_TRUE(session_.Row(16).starts_with("          磁盘上有与默认文件名同名的文件"));
}

// The name is 59 letters plus ".TXT", 63 bytes, so the B that follows is the 64th. It must be
// dropped with one beep, since the name with a B added would not open.
TEST_F(DialogTest, A63ByteNameIsAcceptedAndThe64thByteBeeps) {
  std::string name(59, 'A');
  name += ".TXT";
  session_.WriteFile(name, "x\r\n\x1A");
  Run(name + "B<Enter>");
  EXPECT_EQ(Bells(), 1);
  // The name runs on to row 12 (columns 0 to 7), where the next question is written.
  EXPECT_EQ(session_.Row(12), "AAAA.TXT  有无数据文件名(Y/N)?");
}

// The 54 letters fill columns 25 to 78, so the character's first byte lands in column 79 and its
// second in column 0 of row 12. One rub-out has to take both bytes from the name and both cells
// from the screen.
TEST_F(DialogTest, RubbingOutAChineseCharacterTypedAtTheRowEndRemovesItWhole) {
  // The name starts in column 25, so its 55th byte is typed in column 79.
  std::string name(54, 'A');
  session_.WriteFile(name, "x\r\n\x1A");
  Run(name + "信<BS><Enter>");
  EXPECT_TRUE(session_.messages().empty()) << "the name without the character opens";
  EXPECT_EQ(session_.Row(12), "          有无数据文件名(Y/N)?");
  EXPECT_EQ(session_.Row(11), "          请输入主文件名:" + name);
}

TEST_F(DialogTest, CopyNumberRejectsWhatIsNotANumber) {
  Run("LETTER.TXT<Enter>n12x<Enter>");
  EXPECT_EQ(Bells(), 1);
  // The cursor is back in column 47, where the answer starts, so the whole line was refused and
  // not the x alone.
  EXPECT_EQ(Cursor(), (ScreenPos{13, 47}));
  Run("<F1>");
}

}  // namespace
}  // namespace xj
