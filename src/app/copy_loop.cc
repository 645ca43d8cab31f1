// The copy loop and copy-file naming.
#include "app/copy_loop.h"

#include "app/screen_layout.h"
#include "app/screen_texts.h"
#include "console/prompt_editor.h"
#include "platform/file_services.h"
#include "text/text_bytes.h"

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
    size_t width =
        text::StartsPair(static_cast<uint8_t>(stem[kept])) && kept + 1 < stem.size() ? 2 : 1;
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
  if (defaultCounter_ < 0xFFF) return;
  console_.ClearWindow(kCounterLimitTopLeft, kCounterLimitBottomRight, kClearAttr);
  console_.WriteStringAt(texts::kCounterLimit, kCounterLimitPos, kPromptAttr);
  if (AskYesNoStrict()) defaultCounter_ = 1;
}

CopyLoop::Step CopyLoop::AskNextCopyName() {
  console_.ClearWindow({kCopyQuestionRow, 0}, {kCopyQuestionRow, kScreenCols - 1}, kScreenAttr);
  console_.WriteStringAt(texts::kAskNextCopyName, {kCopyQuestionRow, kDialogCol}, kPromptAttr);
  for (;;) {
    copyName_.set_capacity(kNameCapacity);
    if (EditPromptLine(console_, copyName_, exitRequested_) == EditEnd::kF1) return Step::kExit;
    if (copyName_.count() != 0) break;
    console_.Beep();
  }
  nameTyped_ = true;
  return Step::kGoOn;
}

CopyLoop::Step CopyLoop::NameAndCreate(const CopyRun& run) {
  RunFiles& files = engine_.files();
  std::array<char, 64> name;
  copyName_.Assign(FormDefaultCopyName(run.masterName, defaultCounter_, run.printOnly, &name));
  nameTyped_ = false;
  for (;;) {
    if (run.withPrint) screen_.ShowCopyFileName(copyName_.text());
    // A name that no file has is created at once: it is neither a run file nor a file to ask
    // about. Any other name goes the long way, which tells why it is taken or cannot be made.
    if (files.CreateNewCopy(copyName_.text()).ok) return Step::kGoOn;
    // A name of the master file or the data file would cut the run's own input to length 0:
    // it is refused with the bell, as if the user had declined to overwrite it.
    if (files.DesignatesRunInput(copyName_.text())) {
      console_.Beep();
      if (Step step = AskNextCopyName(); step != Step::kGoOn) return step;
      continue;
    }
    FileResult probe = OpenFile(files.dos(), copyName_.text());
    if (!probe.ok) {
      if (probe.error == dos_error::kPathNotFound) return Step::kEndRun;
      break;
    }
    CloseFile(files.dos(), probe.handle);
    console_.ClearWindow({kCopyQuestionRow, 0}, {kCopyQuestionRow, kScreenCols - 1}, kClearAttr);
    console_.SetCursor({kCopyQuestionRow, kDialogCol});
    if (run.printOnly) break;
    console_.WriteStringAt(nameTyped_ ? texts::kTypedNameExists : texts::kDefaultNameExists,
                           {kCopyQuestionRow, kDialogCol}, kPromptAttr);
    console_.Beep();
    KeyInput key = console_.ReadKey(false);
    if (IsF1(key)) return Step::kExit;
    if (!IsCharKey(key, 'N') && !IsCharKey(key, 'n')) {
      console_.TeletypeChar('Y');
      break;
    }
    console_.TeletypeChar('N');
    if (Step step = AskNextCopyName(); step != Step::kGoOn) return step;
  }
  if (!files.CreateCopy(copyName_.text()).ok) {
    engine_.messages().ShowError(kCannotCreate);
    files.Exit(RunEnd::kCannotCreate);
  }
  return Step::kGoOn;
}

CopyLoop::Step CopyLoop::KeepUnprintedCopy(const CopyRun& run) {
  RunFiles& files = engine_.files();
  std::array<char, 64> name;
  Step step = Step::kEndRun;
  for (uint32_t counter = defaultCounter_; counter < defaultCounter_ + kKeptNameTries; ++counter) {
    std::string_view free_name =
        FormDefaultCopyName(run.masterName, static_cast<uint16_t>(counter), false, &name);
    FileResult renamed = files.RenameCopy(free_name);
    if (renamed.ok) {
      step = Step::kGoOn;
      break;
    }
    // A name that is taken is passed over; any other failure keeps the copy where it is.
    if (renamed.error != dos_error::kAccessDenied) break;
  }
  if (screen_.ShowUnprintedCopyKept(files.copyName())) files.Exit(RunEnd::kF1AtMessage);
  return step;
}

LoopEnd CopyLoop::RunCopyLoop(const CopyRun& run) {
  if (run.copies == 0) return LoopEnd::kEndOfRun;
  defaultCounter_ = 0;
  nameTyped_ = false;
  uint16_t remaining = run.copies;
  uint16_t counter = 1;
  for (;;) {
    ++defaultCounter_;
    CheckCounterLimit();
    if (engine_.StartCopy()) {
      engine_.messages().ShowError(kEmptyFile);
      return LoopEnd::kEndOfRun;
    }
    switch (NameAndCreate(run)) {
      case Step::kGoOn:
        break;
      case Step::kEndRun:
        return LoopEnd::kEndOfRun;
      case Step::kExit:
        return LoopEnd::kExit;
    }
    if (!engine_.WriteCopy()) return LoopEnd::kEndOfRun;
    RunFiles& files = engine_.files();
    if (run.printing) {
      const PrintRequest request{files.copyHandle(), remaining == 1};
      const PrintResult printed = print_.PrintCopy(request);
      console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kAfterPrintCol}, kClearAttr);
      console_.SetCursor({kMessageRow, kAfterPrintCol});
      files.CloseCopy();
      // Copy way C removes a copy only once the printer has taken all of it.
      if (run.printOnly && printed.taken) files.DeleteCopy();
      if (run.printOnly && !printed.taken && KeepUnprintedCopy(run) != Step::kGoOn) {
        return LoopEnd::kEndOfRun;
      }
      if (printed.stopped) return LoopEnd::kEndOfRun;
    } else {
      files.CloseCopy();
    }
    if (--remaining == 0) return LoopEnd::kEndOfRun;
    screen_.ShowCopyCounter(++counter);
  }
}

}  // namespace xj
