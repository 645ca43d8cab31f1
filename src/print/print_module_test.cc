#include "print/print_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/memory_dos.h"
#include "platform/printer_port.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"
#include "print/print_menu.h"
#include "print/print_parameters.h"
#include "print/screen_lists.h"
#include "printer/printer_driver.h"

namespace xj {
namespace {

/// The parameter texts and values of a fresh program, as a file holds them from offset 2.
std::string DefaultTextsAndValues() {
  std::string bytes = "66 014 0 0 80 0 3356 5 1 556";
  for (uint16_t v : {66, 0, 14, 0, 0, 80, 0, 33, 56, 5, 1, 5, 56}) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  return bytes;
}

/// A whole parameter file: the marker, texts and values, header and footer with end bytes, and
/// `rest` then zeros up to 512 bytes.
std::string ParameterFileBytes(const std::string& textsAndValues, std::string header,
                               std::string footer, std::string rest = "") {
  header.resize(68, '\0');
  footer.resize(68, '\0');
  std::string file = "\xD2\x04" + textsAndValues + header + "\xFF" + footer + "\xFF" + rest;
  file.resize(512, '\0');
  return file;
}

/// A disk whose reads fail, for a parameter file that opens but cannot be read.
class UnreadableDos : public MemoryDos {
 public:
  DosResult Read(uint16_t, std::span<uint8_t>) override {
    return {false, dos_error::kAccessDenied};
  }
};

class PrintModuleTest : public testing::Test {
 protected:
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  /// Runs the menu with the keys given; false when the keys ran out inside it.
  bool Menu(std::string_view script) {
    Type(script);
    try {
      print_->OpenPrintMenu();
    } catch (const ProgramExit& exit) {
      EXPECT_TRUE(exit.keys_ran_out);
      return false;
    }
    EXPECT_EQ(keyboard_.remaining(), 0u) << script;
    return true;
  }
  /// A new program run on the same disk.
  void Restart() { print_ = std::make_unique<PrintModule>(console_, *dos_, driver_); }
  std::string Row(int row) { return RowToUtf8(video_, row, gb_); }
  /// The bytes of `count` cells from a position.
  std::string Cells(int row, int col, int count) {
    std::string bytes;
    for (int c = col; c < col + count; ++c)
      bytes.push_back(static_cast<char>(video_.At({row, c}).ch));
    return bytes;
  }
  int Calls(std::string_view call) {
    return static_cast<int>(std::count(dos_->calls().begin(), dos_->calls().end(), call));
  }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  std::unique_ptr<MemoryDos> dos_ = std::make_unique<MemoryDos>();
  RecordingPrinterPort port_;
  PrinterDriver driver_{port_};
  std::unique_ptr<PrintModule> print_ = std::make_unique<PrintModule>(console_, *dos_, driver_);
};

TEST_F(PrintModuleTest, AMissingFileIsCreatedAndWrittenWhenTheMenuEnds) {
  ASSERT_TRUE(Menu("P.PRM<Enter><F2>"));
  EXPECT_EQ(print_->choice().way, PrintWay::kGeneral);
  EXPECT_EQ(dos_->File("P.PRM"), ParameterFileBytes(DefaultTextsAndValues(), "", ""));
  EXPECT_EQ(dos_->open_handles(), 0);
  EXPECT_FALSE(print_->menu().file.parameterFileOpen);
}

TEST_F(PrintModuleTest, EditedParametersGoToTheFileAndComeBackInTheNextProgramRun) {
  // Grid: PL 45, then F5 to the header row, F5 to the footer row, F5 to the fold panel (C), F4.
  ASSERT_TRUE(Menu("P.PRM<Enter>45<F5>Head<F5>Foot<F5>c<F4>"));
  EXPECT_EQ(print_->choice().way, PrintWay::kFold);
  EXPECT_EQ(print_->choice().foldWidth, 40);
  std::string textsAndValues = DefaultTextsAndValues();
  textsAndValues.replace(0, 2, "45");
  textsAndValues[28] = 45;
  EXPECT_EQ(dos_->File("P.PRM"), ParameterFileBytes(textsAndValues, "Head", "Foot"));

  Restart();
  video_ = CellVideo();
  ASSERT_TRUE(Menu("P.PRM<Enter><F1>"));
  EXPECT_EQ(Cells(1, 32, 2), "45");
  EXPECT_EQ(Cells(9, 10, 5), std::string("Head\0", 5));
  EXPECT_EQ(Cells(10, 10, 5), std::string("Foot\0", 5));
  EXPECT_EQ(print_->parameters()[kPL], 45);
  EXPECT_EQ(print_->parameters().headerText[0], 'H');
  EXPECT_EQ(video_.At({19, 51}).ch, 'A') << "the fold letter is not kept in the file";
  EXPECT_EQ(print_->choice().foldWidth, 30);
}

TEST_F(PrintModuleTest, AFileWithoutTheMarkerIsRefusedAndTheNameAskedAgain) {
  std::string bad = ParameterFileBytes(DefaultTextsAndValues(), "", "");
  bad[0] = 'X';
  bad[300] = 'r';
  dos_->AddFile("BAD.PRM", bad);
  EXPECT_FALSE(Menu("BAD.PRM<Enter>")) << "the prompt again";
  EXPECT_EQ(Row(22), "该文件不是打印参数文件！");
  EXPECT_EQ(Row(21), "输入打印参数文件名(或按<换行>键):") << "the name typed before is gone";
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{21, 33}));
  EXPECT_EQ(dos_->open_handles(), 0);

  // A name typed after it opens a file that is saved with the refused file's bytes from 194 on.
  Restart();
  ASSERT_TRUE(Menu("BAD.PRM<Enter>N.PRM<Enter><F1>"));
  EXPECT_EQ(dos_->File("BAD.PRM"), bad) << "that file is never written";
  EXPECT_EQ(dos_->File("N.PRM")->substr(194), bad.substr(194));

  // Nothing of a longer name typed before is taken into the next one.
  dos_->AddFile("ABCDEFGHIJKLMNOP.PRM", bad);
  ASSERT_TRUE(Menu("ABCDEFGHIJKLMNOP.PRM<Enter>ABCDEFGHIJKLMN<Enter><F1>"));
  EXPECT_TRUE(dos_->File("ABCDEFGHIJKLMN").has_value());
  EXPECT_EQ(dos_->File("ABCDEFGHIJKLMNOP.PRM"), bad);
}

TEST_F(PrintModuleTest, AShortFileIsTakenWithTheBufferKeepingItsEarlierBytes) {
  dos_->AddFile("FULL.PRM", ParameterFileBytes(DefaultTextsAndValues(), "first", "feet", "tail"));
  ASSERT_TRUE(Menu("FULL.PRM<Enter><F1>"));
  std::string textsAndValues = DefaultTextsAndValues();
  textsAndValues.replace(0, 2, "50");
  textsAndValues[28] = 50;
  std::string shortFile = ParameterFileBytes(textsAndValues, "ABCDEFGHIJ", "").substr(0, 100);
  dos_->AddFile("SHORT.PRM", shortFile);
  ASSERT_TRUE(Menu("SHORT.PRM<Enter><F1>"));
  EXPECT_EQ(Cells(1, 32, 2), "50");
  EXPECT_EQ(print_->parameters()[kPL], 50);
  std::array<uint8_t, 69> footer{'f', 'e', 'e', 't'};
  footer[68] = 0xFF;
  EXPECT_EQ(print_->parameters().footerText, footer) << "the footer comes from the first file";
  std::string saved = *dos_->File("SHORT.PRM");
  EXPECT_EQ(saved.size(), 512u);
  EXPECT_EQ(saved.substr(0, 66), shortFile.substr(0, 66));
  EXPECT_EQ(saved.substr(194, 4), "tail");
}

TEST_F(PrintModuleTest, TheShownHeaderAndFooterEndInTheirEndByteInMemoryAndInTheFile) {
  // A file whose texts end in 0 (a damaged or hand-made file), left with F1 at the grid: the
  // panel never read the rows back, and the menu screen still gave both texts their end byte.
  std::string file = ParameterFileBytes(DefaultTextsAndValues(), "top", "low");
  file[56 + 68] = '\0';
  file[56 + 69 + 68] = '\0';
  dos_->AddFile("ZERO.PRM", file);
  ASSERT_TRUE(Menu("ZERO.PRM<Enter><F1>"));
  EXPECT_EQ(print_->parameters().headerText[68], 0xFF);
  EXPECT_EQ(print_->parameters().footerText[68], 0xFF);
  EXPECT_EQ(print_->parameters().headerText[0], 't');
  EXPECT_EQ(dos_->File("ZERO.PRM"), ParameterFileBytes(DefaultTextsAndValues(), "top", "low"));
}

TEST_F(PrintModuleTest, AFieldTextByteThatWouldEndItsRecordIsTakenAsASpace) {
  // The table's records end with 0xFF: such a byte in a field text of a damaged file would end
  // the record early, and the bytes after it would be drawn as records of their own.
  struct Case {
    int offset;  // in the texts, from file offset 2
    std::string_view bytes;
    int row, col;            // the field's cells
    std::string_view shown;  // what they show
  } cases[] = {
      {0,
       "\xFF"
       "5",
       1, 32, " 5"},
      {10,
       "1\xFF"
       "0",
       3, 70, "1 0"},
      {26, "\xFF\xFF", 7, 32, "  "},
  };
  for (const Case& c : cases) {
    video_ = CellVideo();
    std::string textsAndValues = DefaultTextsAndValues();
    textsAndValues.replace(static_cast<size_t>(c.offset), c.bytes.size(), c.bytes);
    dos_->AddFile("X.PRM", ParameterFileBytes(textsAndValues, "", ""));
    ASSERT_TRUE(Menu("X.PRM<Enter><F1>")) << c.offset;
    EXPECT_EQ(Cells(c.row, c.col, static_cast<int>(c.shown.size())), c.shown) << c.offset;
    EXPECT_EQ(Cells(1, 70, 2), " 0") << c.offset << ": the next field is drawn in its place";
    EXPECT_EQ(Row(24), "") << c.offset << ": nothing is drawn below the menu";
    std::string saved = dos_->File("X.PRM").value_or("");
    EXPECT_EQ(saved.substr(2 + static_cast<size_t>(c.offset), c.shown.size()), c.shown) << c.offset;
  }
}

TEST_F(PrintModuleTest, AFileTooShortForTheMarkerIsNoParameterFileAndIsLeftAsItWas) {
  // A parameter file read before leaves its marker in the buffer; it is never taken for the
  // marker of an empty file or of one byte, and neither is written.
  dos_->AddFile("GOOD.PRM", ParameterFileBytes(DefaultTextsAndValues(), "", ""));
  ASSERT_TRUE(Menu("GOOD.PRM<Enter><F1>"));
  for (std::string_view bytes : {std::string_view(""), std::string_view("\xD2")}) {
    SCOPED_TRACE(bytes.size());
    dos_->AddFile("SHORT.PRM", std::string(bytes));
    EXPECT_FALSE(Menu("SHORT.PRM<Enter>")) << "the prompt again";
    EXPECT_EQ(Row(22), "该文件不是打印参数文件！");
    EXPECT_EQ(dos_->File("SHORT.PRM"), std::string(bytes));
  }
}

TEST_F(PrintModuleTest, EnterAloneOpensNoFileAndSavesNothing) {
  ASSERT_TRUE(Menu("<Enter><F3>"));
  EXPECT_EQ(print_->choice().way, PrintWay::kPage);
  EXPECT_TRUE(dos_->calls().empty());
}

TEST_F(PrintModuleTest, AFileThatCanOnlyBeReadIsLoadedAndSaysItWillNotBeSaved) {
  std::string values = DefaultTextsAndValues();
  values.replace(0, 2, "60");
  values[28] = 60;  // PL in the values
  dos_->AddFile("RO.PRM", ParameterFileBytes(values, "HEAD", ""));
  dos_->SetReadOnly("RO.PRM");
  ASSERT_TRUE(Menu("RO.PRM<Enter><F1>"));
  EXPECT_EQ(print_->parameters()[kPL], 60);
  EXPECT_EQ(Cells(9, 10, 4), "HEAD");
  EXPECT_EQ(Row(21), "打印参数文件只能读出,参数不能存盘！");
  EXPECT_EQ(dos_->calls(),
            (std::vector<std::string>{"open RO.PRM", "open RO.PRM", "read 5 @0 512", "close 5"}))
      << "read once, closed, never written";
  EXPECT_FALSE(print_->menu().file.parameterFileOpen);
  // The next menu, with no file named, says nothing of it.
  ASSERT_TRUE(Menu("<Enter><F1>"));
  EXPECT_EQ(Row(21), "");
}

TEST_F(PrintModuleTest, AFileThatCannotBeOpenedIsTriedFiveTimesAndItsMessageWaitsForAKey) {
  struct Case {
    std::string_view name;
    std::string_view call;  // what each attempt does
    int calls;              // five attempts
  };
  dos_->AddDirectory("DIR.PRM");
  dos_->SetReadOnly("NEW.PRM");  // a name that cannot be created, as in a read-only folder
  // A folder is tried for reading and writing and then for reading only.
  const Case kCases[] = {{"DIR.PRM", "open DIR.PRM", 10}, {"NEW.PRM", "create NEW.PRM", 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    keyboard_ = ScriptKeyboard();
    Type(std::string(c.name) + "<Enter>");
    Type("<Space>");
    EXPECT_FALSE(Menu("")) << "the keys run out in the menu, after the message's key";
    EXPECT_EQ(Calls(c.call), c.calls);
    EXPECT_FALSE(print_->menu().file.parameterFileOpen);
    EXPECT_NE(Row(23).find("F1: 退出打印"), std::string::npos) << "the menu came after the key";
  }
}

TEST_F(PrintModuleTest, TheCannotOpenMessageStandsUntilItsKey) {
  dos_->AddDirectory("DIR.PRM");
  Type("DIR.PRM<Enter>");
  EXPECT_FALSE(Menu(""));
  EXPECT_EQ(Row(22), "打印参数文件无法打开！") << "the program waits for a key at the message";
}

TEST_F(PrintModuleTest, AFileThatOpensButCannotBeReadIsLikeOneThatCannotBeOpened) {
  auto unreadable = std::make_unique<UnreadableDos>();
  unreadable->AddFile("P.PRM", ParameterFileBytes(DefaultTextsAndValues(), "", ""));
  dos_ = std::move(unreadable);
  Restart();
  ASSERT_TRUE(Menu("P.PRM<Enter><Space><F1>"));
  EXPECT_FALSE(print_->menu().file.parameterFileOpen);
  EXPECT_EQ(dos_->open_handles(), 0);
  EXPECT_EQ(Calls("open P.PRM"), 1) << "no retry of a file that opened";
  EXPECT_EQ(dos_->calls().back(), "close 5") << "closed, and nothing written";
}

TEST_F(PrintModuleTest, AFailedWriteShowsTheIoMessageAndWaitsForAKey) {
  dos_->set_capacity(100);
  EXPECT_FALSE(Menu("P.PRM<Enter><F2>")) << "the message waits for a key";
  EXPECT_EQ(Row(11), "                      文件读写时I/O错！请按任意键退出。");
  dos_ = std::make_unique<MemoryDos>();
  dos_->set_capacity(100);
  Restart();
  ASSERT_TRUE(Menu("P.PRM<Enter><F2>x"));
  EXPECT_EQ(print_->choice().way, PrintWay::kGeneral) << "the menu ends normally";
  EXPECT_EQ(dos_->open_handles(), 0) << "the file is closed all the same";
  EXPECT_FALSE(print_->menu().file.parameterFileOpen);
}

TEST_F(PrintModuleTest, F5CyclesGridHeaderFooterFoldAndBackToTheGrid) {
  int bells = video_.bells();
  ASSERT_TRUE(Menu("<Enter><F5>x<F5>y<F5>cE<F5>5<F5><key:0000>z<F1>"));
  EXPECT_EQ(video_.At({9, 10}).ch, 'z') << "after a key word 0 the header panel runs again";
  EXPECT_EQ(video_.At({9, 11}).ch, 0);
  EXPECT_EQ(video_.At({10, 10}).ch, 'y');
  EXPECT_EQ(video_.At({19, 51}), (Cell{'C', 0x07}));
  EXPECT_EQ(print_->lists().FoldLetter(), 'C');
  EXPECT_EQ(print_->choice().foldWidth, 40);
  EXPECT_EQ(Cells(1, 32, 2), "56") << "the grid again after the fold panel";
  EXPECT_EQ(print_->parameters()[kPL], 56);
  EXPECT_EQ(video_.bells() - bells, 2) << "E and the key word 0";
  EXPECT_EQ(print_->choice().way, PrintWay::kNone);

  // The next menu of the program starts at the grid, with the fold letter and width kept.
  ASSERT_TRUE(Menu("<Enter><F5><F5><F5>d<F1>"));
  EXPECT_EQ(print_->choice().foldWidth, 80);
  ASSERT_TRUE(Menu("<Enter>4<F1>"));
  EXPECT_EQ(video_.At({19, 51}).ch, 'D');
  EXPECT_EQ(Cells(1, 32, 2), "46");
}

TEST_F(PrintModuleTest, InsertModeSwitchedOnInTheHeaderStaysOnAtTheNextPrompt) {
  ASSERT_TRUE(Menu("<Enter><F5><Ins>ab<Left>c<F5>xy<Left>z<F1>"));
  EXPECT_EQ(Cells(9, 10, 3), "acb");
  EXPECT_EQ(Cells(10, 10, 3), "xzy");
  ASSERT_TRUE(Menu("NM<Left>A<Enter><F1>"));
  EXPECT_TRUE(dos_->File("NAM").has_value());
}

TEST_F(PrintModuleTest, ThePromptAndTheMenuScreenInTheirColours) {
  EXPECT_FALSE(Menu(""));
  EXPECT_EQ(Row(21), "输入打印参数文件名(或按<换行>键):");
  EXPECT_EQ(video_.At({21, 0}).attr, 0x17);
  EXPECT_EQ(video_.At({21, 33}).attr, 0x07);
  EXPECT_EQ(video_.At({22, 77}), (Cell{' ', 0x07})) << "rows 21 to 23 cleared";
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{21, 33}));
  ASSERT_TRUE(Menu("<Enter><F1>"));
  EXPECT_EQ(Row(23), "F1: 退出打印  F2: 一般打印  F3: 页打印    F4: 折页打印  F5: 项目转换");
  EXPECT_EQ(video_.At({23, 0}).attr, 0x47);
  EXPECT_EQ(video_.At({23, 70}).attr, 0x07) << "the blank bar of row 23 under the line";
  EXPECT_EQ(video_.At({9, 0}).attr, 0x17);
  EXPECT_EQ(video_.At({9, 79}).attr, 0x17);
  EXPECT_EQ(video_.At({9, 10}).attr, 0x07);
  EXPECT_EQ(Row(21), "");
}

TEST_F(PrintModuleTest, F11F12AndCtrlBackslashBeepInEveryPanelAndChangeNothing) {
  // The parameter-file prompt, the grid, the header and footer rows and the fold panel.
  const std::string strangers = "<F11><F12><C-\\>";
  int bells = video_.bells();
  ASSERT_TRUE(Menu(strangers + "P.PRM<Enter>" + strangers + "<F5>" + strangers + "<F5>" +
                   strangers + "<F5>" + strangers + "<F2>"));
  EXPECT_EQ(video_.bells() - bells, 15);
  EXPECT_EQ(print_->choice().way, PrintWay::kGeneral);
  EXPECT_EQ(dos_->File("P.PRM"), ParameterFileBytes(DefaultTextsAndValues(), "", ""));
  EXPECT_EQ(print_->lists().FoldLetter(), 'A');
}

}  // namespace
}  // namespace xj
