// Start-up, the main dialog and the end of a run.
#include "app/merge_app.h"

#include <string>
#include <utility>

#include "app/screen_layout.h"
#include "app/screen_texts.h"
#include "console/prompt_editor.h"

namespace xj {

namespace {

using app_screen::kClearAttr;
using app_screen::kCopyFileRow;
using app_screen::kCopyQuestionRow;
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
using app_screen::kScreenAttr;
using app_screen::kStatusCopyRow;
using app_screen::kStatusDataRow;
using app_screen::kStatusMasterRow;
using app_screen::kStatusWayGap;
using app_screen::kTitleAttr;
using app_screen::kTitlePos;

/// The copy counter at the start of every run.
constexpr uint16_t kFirstCopy = 1;

}  // namespace

// C++ initialises members in the order the class declares them, not in the order of this list, so
// errors_, ui_ and engine_ need to stay declared ahead of the members that are handed them. The
// copy loop also gets this object itself.
MergeApp::MergeApp(Console& console, Dos& dos, PrintModule& print, EndNote note)
    : console_(console),
      print_(print),
      note_(std::move(note)),
      errors_(console),
      ui_(console, errors_),
      engine_(dos, ui_),
      copyLoop_(console, engine_, print, *this) {}

// The loop has no way out of its own. A run that ends for any other reason than an exit request
// simply leads to the next run's dialog.
void MergeApp::RunMerge() {
  for (;;) {
    RunOnce();
    // Only F1 at a question of the run ends the program here; the run's end has closed its files.
    if (exitRequested_) engine_.files().Exit(RunEnd::kF1AtPrompt);
  }
}

void MergeApp::DrawTitleScreen() {
  console_.ClearScreen();
  console_.WriteStringAt(texts::kTitle, kTitlePos, kTitleAttr);
  for (int i = 0; i < static_cast<int>(std::size(texts::kEnvelope)); ++i) {
    console_.WriteStringAt(texts::kEnvelope[i], {i, kEnvelopeCol}, kEnvelopeAttr);
  }
  ShowCopyCounter(kFirstCopy);
  console_.WriteStringAt(texts::kF1Hint, kF1HintPos, kPromptAttr);
}

// WriteDecimal takes no position and writes at the cursor, so the cursor has to be set first.
void MergeApp::ShowCopyCounter(uint16_t counter) {
  console_.SetCursor(kCounterPos);
  console_.WriteDecimal(counter);
}

// Puts the answers already given back on the screen after DrawTitleScreen has cleared it. Each
// value is written where its label left the cursor, so label and value must stay together in this
// order.
void MergeApp::DrawStatusPanel() {
  console_.WriteStringAt(texts::kCopyNumberLabel, {kStatusCopyRow, kDialogCol}, kPromptAttr);
  console_.WriteDecimal(copyNumber_);
  // The label for the copy way starts a fixed gap behind the number, wherever that ended, so its
  // column is read back from the cursor.
  ScreenPos after = console_.GetCursor();
  console_.WriteStringAt(texts::kCopyWayLabel, {kStatusCopyRow, after.col + kStatusWayGap},
                         kPromptAttr);
  console_.TeletypeChar(copyWayKey_);
  console_.WriteStringAt(texts::kMasterFileLabel, {kStatusMasterRow, kDialogCol}, kPromptAttr);
  console_.WriteDollarString(masterName_.text());
  console_.WriteStringAt(texts::kDataFileLabel, {kStatusDataRow, kDialogCol}, kPromptAttr);
  // The name is asked for only when a data file is used; otherwise dataName_ says nothing about
  // this run.
  if (dataFileUsed_) console_.WriteDollarString(dataName_.text());
}

// The row is blanked first so that a shorter name leaves no rest of a longer one behind it.
void MergeApp::ShowCopyFileName(std::string_view name) {
  console_.BlankRowTail(kCopyFileRow, 0, kScreenCols - 1);
  console_.WriteStringAt(texts::kCopyFileLabel, {kCopyFileRow, kDialogCol}, kPromptAttr);
  console_.WriteDollarString(name);
}

bool MergeApp::ShowUnprintedCopiesKept(std::string_view first, std::string_view last) {
  console_.ClearWindow({kCopyQuestionRow, 0}, {kCopyQuestionRow, kScreenCols - 1}, kScreenAttr);
  console_.WriteStringAt(texts::kUnprintedCopyName, {kCopyQuestionRow, kDialogCol}, kPromptAttr);
  console_.WriteDollarString(first);
  // A single copy has the same first and last name and is shown once; M.001 and M.003 are shown
  // with the joining text between them.
  if (last != first) {
    console_.WriteDollarString(texts::kUnprintedCopiesTo);
    console_.WriteDollarString(last);
  }
  return errors_.ShowText(texts::kUnprintedCopyKept);
}

// Does nothing when no note callback was given. For M.001 and M.003 the note reads "The copies
// M.001 to M.003 were not printed and are kept".
void MergeApp::NoteUnprintedCopiesKept(std::string_view first, std::string_view last) {
  if (!note_) return;
  note_(first == last ? "The copy " + std::string(first) + " was not printed and is kept"
                      : "The copies " + std::string(first) + " to " + std::string(last) +
                            " were not printed and are kept");
}

void MergeApp::RunOnce() {
  exitRequested_ = false;
  copies_ = CopyRun{};
  errors_.BuildErrorTable();
  DrawTitleScreen();
  // The questions are asked in this order, and the first one that ends the run keeps the later
  // ones from being asked. AskDataFileUsed sets dataFileUsed_ just before the next operand reads
  // it.
  bool ended = AskMasterFile() == Flow::kEndRun || AskDataFileUsed() == Flow::kEndRun ||
               (dataFileUsed_ && AskDataFile() == Flow::kEndRun) ||
               AskCopyNumber() == Flow::kEndRun || AskCopyWay() == Flow::kEndRun;
  // A true result from StartDataInput means there is no data to merge: the message is shown and
  // the copy loop is not started.
  if (!ended && dataFileUsed_ && engine_.StartDataInput()) {
    engine_.messages().ShowError(kEmptyFile);
    ended = true;
  }
  if (!ended) {
    copies_.masterName = masterName_.text();
    if (copyLoop_.RunCopyLoop(copies_) == LoopEnd::kExit) exitRequested_ = true;
  }
  // Reached on every path, also after F1, so the run's files are ended before RunMerge looks at
  // exitRequested_.
  engine_.files().End(RunEnd::kEndOfRun);
}

// Asks until a file opens or F1 is pressed; `open` chooses between master and data file. The
// question itself is not written again, so the caller must have put it on `row` with its answer
// starting at `answer_col`.
MergeApp::Flow MergeApp::AskAndOpen(PromptBuffer& name, int row, int answer_col,
                                    FileResult (RunFiles::*open)(std::string_view)) {
  for (;;) {
    name.set_capacity(kNameCapacity);
    if (EditPromptLine(console_, name) == EditEnd::kF1) {
      exitRequested_ = true;
      return Flow::kEndRun;
    }
    if (name.count() == 0) {
      console_.Beep();
      continue;
    }
    if ((engine_.files().*open)(name.text()).ok) return Flow::kGoOn;
    engine_.messages().ShowError(kNoSuchFile);
    // The refused name and the message are wiped, and the cursor goes back to the answer column
    // because EditPromptLine is given no position.
    console_.BlankRowTail(row, answer_col, kScreenCols - 1 - answer_col);
    console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kMessageLastCol}, kClearAttr);
    console_.SetCursor({row, answer_col});
  }
}

MergeApp::Flow MergeApp::AskMasterFile() {
  console_.SetCursor({kMasterRow, kDialogCol});
  console_.WriteStringAt(texts::kAskMasterFile, {kMasterRow, kDialogCol}, kPromptAttr);
  return AskAndOpen(masterName_, kMasterRow, kMasterAnswerCol, &RunFiles::OpenMaster);
}

MergeApp::Flow MergeApp::AskDataFileUsed() {
  console_.SetCursor({kDataUsedRow, kDialogCol});
  console_.WriteStringAt(texts::kAskDataFileUsed, {kDataUsedRow, kDialogCol}, kPromptAttr);
  KeyInput key = console_.ReadKey(false);
  if (IsF1(key)) {
    exitRequested_ = true;
    return Flow::kEndRun;
  }
  // Only N or n means no. Any other key except F1 counts as yes and is echoed as Y.
  bool no = IsCharKey(key, 'N') || IsCharKey(key, 'n');
  console_.TeletypeChar(no ? 'N' : 'Y');
  dataFileUsed_ = !no;
  return Flow::kGoOn;
}

MergeApp::Flow MergeApp::AskDataFile() {
  console_.SetCursor({kDataRow, kDialogCol});
  console_.WriteStringAt(texts::kAskDataFile, {kDataRow, kDialogCol}, kPromptAttr);
  return AskAndOpen(dataName_, kDataRow, kDataAnswerCol, &RunFiles::OpenData);
}

MergeApp::Flow MergeApp::AskCopyNumber() {
  // The row follows from the cursor, so this question moves up when no data file name was asked
  // for.
  int row = console_.GetCursor().row + 1;
  console_.SetCursor({row, kDialogCol});
  console_.WriteStringAt(texts::kAskCopyNumber, {row, kDialogCol}, kPromptAttr);
  NumberInput number = ReadNumber(console_, numberBuffer_);
  if (number.f1) {
    exitRequested_ = true;
    return Flow::kEndRun;
  }
  // The copy loop reads the number from copies_, the status panel from copyNumber_.
  copies_.copies = copyNumber_ = number.value;
  return Flow::kGoOn;
}

MergeApp::Flow MergeApp::AskCopyWay() {
  int row = console_.GetCursor().row + 1;
  console_.SetCursor({row, kDialogCol});
  console_.WriteStringAt(texts::kAskCopyWay, {row, kDialogCol}, kPromptAttr);
  // Writing the help text moves the cursor away, so the answer position is kept for the echo and
  // for every retry.
  answerPos_ = console_.GetCursor();
  console_.WriteStringAt(texts::kCopyWayHelp, {row + 1, kDialogCol}, kPromptAttr);
  console_.SetCursor(answerPos_);
  for (;;) {
    KeyInput key = console_.ReadKey(false);
    if (IsF1(key)) {
      exitRequested_ = true;
      return Flow::kEndRun;
    }
    uint8_t ch = key.code & 0xFF;
    bool a = IsCharKey(key, 'A') || IsCharKey(key, 'a');
    bool b = IsCharKey(key, 'B') || IsCharKey(key, 'b');
    bool c = IsCharKey(key, 'C') || IsCharKey(key, 'c');
    if (!a && !b && !c) {
      console_.Beep();
      console_.SetCursor(answerPos_);
      continue;
    }
    copyWayKey_ = ch;
    // A writes copies without printing and needs no print menu. B and C both set withPrint, and C
    // sets printOnly as well.
    if (a) {
      copies_.printOnly = false;
      copies_.withPrint = false;
      ScreenPos at = answerPos_;
      console_.ClearWindow({at.row + 1, 0}, {at.row + 3, kExplanationLastCol}, kClearAttr);
      console_.SetCursor(at);
      console_.TeletypeChar(ch);
      copies_.printing = false;
      return Flow::kGoOn;
    }
    copies_.printOnly = c;
    copies_.withPrint = true;
    console_.SetCursor(answerPos_);
    console_.TeletypeChar(ch);
    copies_.printing = true;
    console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kMessageLastCol}, kClearAttr);
    // The master file and the data file are never taken as the print-parameter file.
    const PrintWay way = print_.OpenPrintMenu(
        [this](std::string_view name) { return engine_.files().DesignatesRunInput(name); });
    // Without a print way, C has nothing left to do and the run ends; exitRequested_ stays false,
    // so a new run follows. B goes on with printing off, while withPrint stays set.
    if (way == PrintWay::kNone) {
      if (copies_.printOnly) return Flow::kEndRun;
      copies_.printing = false;
    }
    // The title screen clears everything, so the panel must be drawn after it.
    DrawTitleScreen();
    DrawStatusPanel();
    return Flow::kGoOn;
  }
}

}  // namespace xj
