// Start-up, the main dialog and the end of a run.
#include "app/merge_app.h"

#include "app/screen_layout.h"
#include "app/screen_texts.h"
#include "console/prompt_editor.h"

namespace xj {

namespace {

using app_screen::kClearAttr;
using app_screen::kCopyFileRow;
using app_screen::kCounterPos;
using app_screen::kDataAnswerCol;
using app_screen::kDataRow;
using app_screen::kDataUsedRow;
using app_screen::kDialogCol;
using app_screen::kEnvelopeAttr;
using app_screen::kEnvelopeCol;
using app_screen::kExplanationLastCol;
using app_screen::kF1HintPos;
using app_screen::kMasterAnswerCol;
using app_screen::kMasterRow;
using app_screen::kMessageLastCol;
using app_screen::kMessageRow;
using app_screen::kPromptAttr;
using app_screen::kStatusCopyRow;
using app_screen::kStatusDataRow;
using app_screen::kStatusMasterRow;
using app_screen::kStatusWayGap;
using app_screen::kTitleAttr;
using app_screen::kTitlePos;

// Ends the name text with a zero byte for DOS, in place of its CR.
void TerminateForDos(PromptBuffer& name) { name.bytes[2 + name.count()] = 0; }

}  // namespace

MergeApp::MergeApp(Console& console, Dos& dos, PrintModule& print)
    : console_(console),
      print_(print),
      files_(dos, run_),
      errors_(console, files_),
      io_(console, files_, errors_),
      reader_(io_, errors_),
      table_(errors_),
      declarations_(console, files_, errors_, table_, reader_),
      reflow_(errors_, io_, table_, passState_),
      pass_(files_, errors_, io_, reader_, table_, declarations_, reflow_, passState_),
      copyLoop_(console, files_, errors_, io_, table_, pass_, print, *this) {
  run_.masterName.set_capacity(kNameCapacity);
  run_.masterNameCopy.set_capacity(kNameCapacity);
  run_.dataName.set_capacity(kNameCapacity);
  run_.copyName.set_capacity(kNameCapacity);
}

void MergeApp::RunMerge() {
  for (;;) {
    RunOnce();
    // Only F1 at a question of the run sets the flag; the run's end has closed its files.
    if (run_.exitRequested) files_.Exit(RunEnd::kF1AtPrompt);
  }
}

void MergeApp::DrawTitleScreen() {
  console_.ClearScreen();
  console_.WriteStringAt(texts::kTitle, kTitlePos, kTitleAttr);
  for (int i = 0; i < static_cast<int>(std::size(texts::kEnvelope)); ++i) {
    console_.WriteStringAt(texts::kEnvelope[i], {i, kEnvelopeCol}, kEnvelopeAttr);
  }
  ShowCopyCounter();
  console_.WriteStringAt(texts::kF1Hint, kF1HintPos, kPromptAttr);
}

void MergeApp::ShowCopyCounter() {
  console_.SetCursor(kCounterPos);
  console_.WriteDecimal(run_.copyCounter);
}

void MergeApp::DrawStatusPanel() {
  console_.WriteStringAt(texts::kCopyNumberLabel, {kStatusCopyRow, kDialogCol}, kPromptAttr);
  console_.WriteDecimal(run_.copyNumber);
  ScreenPos after = console_.GetCursor();
  console_.WriteStringAt(texts::kCopyWayLabel, {kStatusCopyRow, after.col + kStatusWayGap},
                         kPromptAttr);
  console_.TeletypeChar(run_.copyWayKey);
  console_.WriteStringAt(texts::kMasterFileLabel, {kStatusMasterRow, kDialogCol}, kPromptAttr);
  console_.WriteDollarString(DosName(run_.masterName));
  console_.WriteStringAt(texts::kDataFileLabel, {kStatusDataRow, kDialogCol}, kPromptAttr);
  if (run_.dataFileUsed) console_.WriteDollarString(DosName(run_.dataName));
}

void MergeApp::DrawCopyFileLine() {
  console_.BlankRowTail(kCopyFileRow, 0, kScreenCols - 1);
  console_.WriteStringAt(texts::kCopyFileLabel, {kCopyFileRow, kDialogCol}, kPromptAttr);
  console_.WriteDollarString(DosName(run_.copyName));
}

void MergeApp::RunOnce() {
  run_.exitRequested = false;
  errors_.BuildErrorTable();
  run_.copyCounter = 1;
  DrawTitleScreen();
  bool ended = AskMasterFile() == Flow::kEndRun || AskDataFileUsed() == Flow::kEndRun ||
               (run_.dataFileUsed && AskDataFile() == Flow::kEndRun) ||
               AskCopyNumber() == Flow::kEndRun || AskCopyWay() == Flow::kEndRun;
  if (!ended && run_.dataFileUsed && io_.StartDataInput()) {
    errors_.ShowError(kEmptyFile);
    ended = true;
  }
  if (!ended) RunCopyLoop();
  files_.End(RunEnd::kEndOfRun);
}

MergeApp::Flow MergeApp::AskAndOpen(PromptBuffer& name, int row, int answer_col,
                                    FileResult (RunFiles::*open)()) {
  for (;;) {
    name.set_capacity(kNameCapacity);
    if (EditPromptLine(console_, name, run_.exitRequested) == EditEnd::kF1) return Flow::kEndRun;
    if (name.count() == 0) {
      console_.Beep();
      continue;
    }
    if (&name == &run_.masterName) run_.masterNameCopy = run_.masterName;
    TerminateForDos(name);
    if ((files_.*open)().ok) return Flow::kGoOn;
    errors_.ShowError(kNoSuchFile);
    console_.BlankRowTail(row, answer_col, kScreenCols - 1 - answer_col);
    console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kMessageLastCol}, kClearAttr);
    console_.SetCursor({row, answer_col});
  }
}

MergeApp::Flow MergeApp::AskMasterFile() {
  console_.SetCursor({kMasterRow, kDialogCol});
  console_.WriteStringAt(texts::kAskMasterFile, {kMasterRow, kDialogCol}, kPromptAttr);
  return AskAndOpen(run_.masterName, kMasterRow, kMasterAnswerCol, &RunFiles::OpenMaster);
}

MergeApp::Flow MergeApp::AskDataFileUsed() {
  console_.SetCursor({kDataUsedRow, kDialogCol});
  console_.WriteStringAt(texts::kAskDataFileUsed, {kDataUsedRow, kDialogCol}, kPromptAttr);
  KeyInput key = console_.ReadKey(false);
  if (IsF1(key)) {
    run_.exitRequested = true;
    return Flow::kEndRun;
  }
  bool no = IsCharKey(key, 'N') || IsCharKey(key, 'n');
  console_.TeletypeChar(no ? 'N' : 'Y');
  run_.dataFileUsed = !no;
  return Flow::kGoOn;
}

MergeApp::Flow MergeApp::AskDataFile() {
  console_.SetCursor({kDataRow, kDialogCol});
  console_.WriteStringAt(texts::kAskDataFile, {kDataRow, kDialogCol}, kPromptAttr);
  return AskAndOpen(run_.dataName, kDataRow, kDataAnswerCol, &RunFiles::OpenData);
}

MergeApp::Flow MergeApp::AskCopyNumber() {
  int row = console_.GetCursor().row + 1;
  console_.SetCursor({row, kDialogCol});
  console_.WriteStringAt(texts::kAskCopyNumber, {row, kDialogCol}, kPromptAttr);
  NumberInput number = ReadNumber(console_, run_.numberBuffer, run_.exitRequested);
  if (number.f1) return Flow::kEndRun;
  run_.copiesRemaining = run_.copyNumber = number.value;
  return Flow::kGoOn;
}

MergeApp::Flow MergeApp::AskCopyWay() {
  int row = console_.GetCursor().row + 1;
  console_.SetCursor({row, kDialogCol});
  console_.WriteStringAt(texts::kAskCopyWay, {row, kDialogCol}, kPromptAttr);
  run_.answerPos = console_.GetCursor();
  console_.WriteStringAt(texts::kCopyWayHelp, {row + 1, kDialogCol}, kPromptAttr);
  console_.SetCursor(run_.answerPos);
  for (;;) {
    KeyInput key = console_.ReadKey(false);
    if (IsF1(key)) {
      run_.exitRequested = true;
      return Flow::kEndRun;
    }
    uint8_t ch = key.code & 0xFF;
    bool a = IsCharKey(key, 'A') || IsCharKey(key, 'a');
    bool b = IsCharKey(key, 'B') || IsCharKey(key, 'b');
    bool c = IsCharKey(key, 'C') || IsCharKey(key, 'c');
    if (!a && !b && !c) {
      console_.Beep();
      console_.SetCursor(run_.answerPos);
      continue;
    }
    run_.copyWayKey = ch;
    if (a) {
      run_.printOnly = false;
      run_.withPrint = false;
      ScreenPos at = run_.answerPos;
      console_.ClearWindow({at.row + 1, 0}, {at.row + 3, kExplanationLastCol}, kClearAttr);
      console_.SetCursor(at);
      console_.TeletypeChar(ch);
      run_.printingOn = false;
      return Flow::kGoOn;
    }
    run_.printOnly = c;
    run_.withPrint = true;
    console_.SetCursor(run_.answerPos);
    console_.TeletypeChar(ch);
    run_.printingOn = true;
    console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kMessageLastCol}, kClearAttr);
    // The master file and the data file are never taken as the print-parameter file.
    print_.OpenPrintMenu(
        [this](std::string_view name) { return DesignatesRunInput(files_.dos(), run_, name); });
    if (print_.printChoice == print_choice::kExit) {
      if (run_.printOnly) return Flow::kEndRun;
      run_.printingOn = false;
    }
    DrawTitleScreen();
    DrawStatusPanel();
    return Flow::kGoOn;
  }
}

void MergeApp::RunCopyLoop() { copyLoop_.RunCopyLoop(); }

}  // namespace xj
