// The copy loop and copy-file naming.
#include "app/copy_loop.h"

#include "app/master_pass.h"
#include "app/merge_app.h"
#include "app/screen_layout.h"
#include "app/screen_texts.h"
#include "console/file_services.h"
#include "console/prompt_editor.h"

namespace xj {

namespace {

using app_screen::kAfterPrintCol;
using app_screen::kClearAttr;
using app_screen::kCopyQuestionRow;
using app_screen::kCounterLimitBottomRight;
using app_screen::kCounterLimitPos;
using app_screen::kCounterLimitTopLeft;
using app_screen::kDialogCol;
using app_screen::kMessageRow;
using app_screen::kPromptAttr;
using app_screen::kScreenAttr;
constexpr size_t kMaxNameStem = 58;
/// Names tried for a copy of way C that is kept unprinted.
constexpr uint32_t kKeptNameTries = 0x1000;

}  // namespace

std::array<char, 4> FormatHex3(uint16_t value, int* digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char, 4> out{};
  int n = value > 0xFFF ? 4 : 3;
  for (int i = n - 1; i >= 0; --i) {
    out[i] = kDigits[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
  *digits = n;
  return out;
}

std::string_view FormDefaultCopyName(std::string_view master_name, uint16_t counter,
                                     bool print_only, std::array<char, 64>* out) {
  size_t dot = master_name.find('.');
  std::string_view stem = master_name.substr(0, dot);
  // The stem is cut between characters: half a double-byte character would make a name that
  // cannot be created.
  size_t kept = 0;
  while (kept < stem.size()) {
    size_t width = static_cast<uint8_t>(stem[kept]) >= 0x80 && kept + 1 < stem.size() ? 2 : 1;
    if (kept + width > kMaxNameStem) break;
    kept += width;
  }
  stem = stem.substr(0, kept);
  size_t n = 0;
  for (char c : stem) (*out)[n++] = c;
  (*out)[n++] = '.';
  int digits = 3;
  std::array<char, 4> hex =
      print_only ? std::array<char, 4>{'0', '0', '0', 0} : FormatHex3(counter, &digits);
  for (int i = 0; i < digits; ++i) (*out)[n++] = hex[i];
  return std::string_view(out->data(), n);
}

bool CopyLoop::AskYesNoStrict() {
  for (;;) {
    KeyInput key = console_.ReadKey(false);
    if (IsCharKey(key, 'Y') || IsCharKey(key, 'y')) return true;
    if (IsCharKey(key, 'N') || IsCharKey(key, 'n')) return false;
    console_.Beep();
  }
}

void CopyLoop::CheckCounterLimit() {
  if (defaultCounter < 0xFFF) return;
  console_.ClearWindow(kCounterLimitTopLeft, kCounterLimitBottomRight, kClearAttr);
  console_.WriteStringAt(texts::kCounterLimit, kCounterLimitPos, kPromptAttr);
  if (AskYesNoStrict()) defaultCounter = 1;
}

CopyLoop::Step CopyLoop::KeepUnprintedCopy() {
  std::array<char, 64> name;
  std::string_view kept = DosName(run_.copyName);
  Step step = Step::kEndRun;
  for (uint32_t counter = defaultCounter; counter < defaultCounter + kKeptNameTries; ++counter) {
    std::string_view free_name = FormDefaultCopyName(run_.masterNameCopy.text(),
                                                     static_cast<uint16_t>(counter), false, &name);
    name[free_name.size()] = 0;
    FileResult renamed = RenameFile(dos_, kept, free_name);
    if (renamed.ok) {
      kept = free_name;
      step = Step::kGoOn;
      break;
    }
    // A name that is taken is passed over; any other failure keeps the copy where it is.
    if (renamed.error != dos_error::kAccessDenied) break;
  }
  console_.ClearWindow({kCopyQuestionRow, 0}, {kCopyQuestionRow, kScreenCols - 1}, kScreenAttr);
  console_.WriteStringAt(texts::kUnprintedCopyName, {kCopyQuestionRow, kDialogCol}, kPromptAttr);
  console_.WriteDollarString(kept);
  errors_.ShowText(texts::kUnprintedCopyKept);
  return step;
}

CopyLoop::Step CopyLoop::AskNextCopyName() {
  console_.ClearWindow({kCopyQuestionRow, 0}, {kCopyQuestionRow, kScreenCols - 1}, kScreenAttr);
  console_.WriteStringAt(texts::kAskNextCopyName, {kCopyQuestionRow, kDialogCol}, kPromptAttr);
  for (;;) {
    run_.copyName.set_capacity(kNameCapacity);
    if (EditPromptLine(console_, run_.copyName, run_.exitRequested) == EditEnd::kF1) {
      return Step::kEndRun;
    }
    if (run_.copyName.count() != 0) break;
    console_.Beep();
  }
  nameTyped = true;
  run_.copyName.bytes[2 + run_.copyName.count()] = 0;
  return Step::kGoOn;
}

CopyLoop::Step CopyLoop::NameAndCreate() {
  std::array<char, 64> name;
  run_.copyName.Assign(
      FormDefaultCopyName(run_.masterNameCopy.text(), defaultCounter, run_.printOnly, &name));
  run_.copyName.bytes[2 + run_.copyName.count()] = 0;
  nameTyped = false;
  for (;;) {
    if (run_.withPrint) app_.DrawCopyFileLine();
    // A name that no file has is created at once: it is neither a run file nor a file to ask
    // about. Any other name goes the long way, which tells why it is taken or cannot be made.
    if (files_.CreateNewCopy().ok) return Step::kGoOn;
    // A name of the master file or the data file would cut the run's own input to length 0:
    // it is refused with the bell, as if the user had declined to overwrite it.
    if (DesignatesRunInput(dos_, run_, DosName(run_.copyName))) {
      console_.Beep();
      if (AskNextCopyName() == Step::kEndRun) return Step::kEndRun;
      continue;
    }
    FileResult probe = OpenFile(dos_, DosName(run_.copyName));
    if (!probe.ok) {
      if (probe.error == dos_error::kPathNotFound) return Step::kEndRun;
      break;
    }
    CloseFile(dos_, probe.handle);
    console_.ClearWindow({kCopyQuestionRow, 0}, {kCopyQuestionRow, kScreenCols - 1}, kClearAttr);
    console_.SetCursor({kCopyQuestionRow, kDialogCol});
    if (run_.printOnly) break;
    console_.WriteStringAt(nameTyped ? texts::kTypedNameExists : texts::kDefaultNameExists,
                           {kCopyQuestionRow, kDialogCol}, kPromptAttr);
    console_.Beep();
    KeyInput key = console_.ReadKey(false);
    if (IsF1(key)) {
      run_.exitRequested = true;
      return Step::kEndRun;
    }
    if (!IsCharKey(key, 'N') && !IsCharKey(key, 'n')) {
      console_.TeletypeChar('Y');
      break;
    }
    console_.TeletypeChar('N');
    if (AskNextCopyName() == Step::kEndRun) return Step::kEndRun;
  }
  if (!files_.CreateCopy().ok) {
    errors_.ShowError(kCannotCreate);
    files_.Exit(RunEnd::kCannotCreate);
  }
  return Step::kGoOn;
}

void CopyLoop::RunCopyLoop() {
  if (run_.copiesRemaining == 0) return;
  defaultCounter = 0;
  nameTyped = false;
  for (;;) {
    ++defaultCounter;
    CheckCounterLimit();
    table_.ClearVariables();
    if (io_.StartMasterInput()) {
      errors_.ShowError(kEmptyFile);
      return;
    }
    if (NameAndCreate() == Step::kEndRun) return;
    if (pass_.Run() == PassResult::kEndRun) return;
    if (run_.printingOn) {
      const PrintRequest request{run_.printOnly ? CopyWay::kPrintOnly : CopyWay::kSaveAndPrint,
                                 run_.copyHandle, run_.copiesRemaining == 1};
      const PrintResult printed = print_.PrintCopy(request);
      console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kAfterPrintCol}, kClearAttr);
      console_.SetCursor({kMessageRow, kAfterPrintCol});
      files_.CloseCopy();
      // Copy way C removes a copy only once the printer has taken all of it.
      if (run_.printOnly && printed.taken) files_.DeleteCopy();
      if (run_.printOnly && !printed.taken && KeepUnprintedCopy() == Step::kEndRun) return;
      if (printed.stopped) return;
    } else {
      files_.CloseCopy();
    }
    if (--run_.copiesRemaining == 0) return;
    ++run_.copyCounter;
    app_.ShowCopyCounter();
  }
}

}  // namespace xj
