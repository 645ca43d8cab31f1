// The copy loop.
#include "app/copy_loop.h"

#include "app/screen_layout.h"
#include "app/screen_texts.h"
#include "console/prompt_editor.h"
#include "platform/file_services.h"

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
/// Names tried for a copy of way C that is kept unprinted.
constexpr uint32_t kKeptNameTries = 0x1000;

}  // namespace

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
    if (EditPromptLine(console_, copyName_) == EditEnd::kF1) return Step::kExit;
    if (copyName_.count() != 0) break;
    console_.Beep();
  }
  nameTyped_ = true;
  return Step::kGoOn;
}

CopyLoop::Step CopyLoop::NameAndCreate(const CopyRun& run) {
  RunFiles& files = engine_.files();
  CopyNameBuffer name;
  copyName_.Assign(FormDefaultCopyName(run.masterName, defaultCounter_, run.printOnly, &name));
  nameTyped_ = false;
  for (;;) {
    if (run.withPrint) ui_.ShowCopyFileName(copyName_.text());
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

bool CopyLoop::KeepCopy(const CopyRun& run, bool printed) {
  RunFiles& files = engine_.files();
  CopyNameBuffer name;
  for (uint32_t counter = defaultCounter_; counter < defaultCounter_ + kKeptNameTries; ++counter) {
    const auto number = static_cast<uint16_t>(counter);
    FileResult renamed = files.RenameCopy(KeptCopyName(run.masterName, number, &name));
    if (renamed.ok) {
      copyUnkept_ = false;
      if (jobCopyCount_ < jobCopies_.size()) jobCopies_[jobCopyCount_++] = {number, printed, false};
      return true;
    }
    // A name that is taken is passed over; any other failure keeps the copy where it is.
    if (renamed.error != dos_error::kAccessDenied) break;
  }
  return false;
}

CopyLoop::Step CopyLoop::TellKept(const CopyRun& run, bool show) {
  CopyNameBuffer first_name;
  CopyNameBuffer last_name;
  std::string_view first;
  std::string_view last;
  for (size_t i = 0; i < jobCopyCount_; ++i) {
    JobCopy& copy = jobCopies_[i];
    if (copy.told) continue;
    copy.told = true;
    last = KeptCopyName(run.masterName, copy.counter, &last_name);
    if (first.empty()) first = KeptCopyName(run.masterName, copy.counter, &first_name);
  }
  if (first.empty()) return Step::kGoOn;
  ui_.NoteUnprintedCopiesKept(first, last);
  if (show && ui_.ShowUnprintedCopiesKept(first, last)) return Step::kExit;
  return Step::kGoOn;
}

CopyLoop::Step CopyLoop::EndJob(const CopyRun& run, JobEnd job, bool show) {
  if (!run.printOnly) return Step::kGoOn;
  // The copies printed in a job that was accepted (or in one that never had to be sent) go; the
  // others stay, every one of them under a name of its own.
  const bool printed = job == JobEnd::kAccepted || job == JobEnd::kEmpty;
  size_t kept = 0;
  CopyNameBuffer name;
  for (size_t i = 0; i < jobCopyCount_; ++i) {
    const JobCopy& copy = jobCopies_[i];
    if (printed && copy.printed) {
      DeleteFile(engine_.files().dos(), KeptCopyName(run.masterName, copy.counter, &name));
    } else {
      // Kept for good: nothing that happens from here on, an exit at the message included,
      // deletes it.
      jobCopies_[kept] = copy;
      jobCopies_[kept++].printed = false;
    }
  }
  jobCopyCount_ = kept;
  const Step step = TellKept(run, show);
  jobCopyCount_ = 0;
  return step;
}

void CopyLoop::EndAtExit(const CopyRun& run, bool wait) {
  RunFiles& files = engine_.files();
  if (copyUnkept_) {
    files.CloseCopy();
    KeepCopy(run, false);
  }
  const JobEnd job = wait ? print_.EndPrintRun() : print_.AbandonPrintRun();
  EndJob(run, job, false);
}

LoopEnd CopyLoop::RunCopyLoop(const CopyRun& run) {
  jobCopyCount_ = 0;
  copyUnkept_ = false;
  // However the program ends during the run, no copy of way C is left under its name with 000:
  // an exit from a question of the run ends the print job first, and an end in between (the
  // keys run out, the terminal goes) gives it up.
  struct AtExit {
    CopyLoop& loop;
    const CopyRun& run;
    bool done = false;
    ~AtExit() {
      if (!done) loop.EndAtExit(run, false);
    }
  } at_exit{*this, run};
  engine_.files().set_exit_hook([this, &run] { EndAtExit(run, true); });
  LoopEnd end = MakeCopies(run);
  engine_.files().set_exit_hook(nullptr);
  at_exit.done = true;
  if (run.printing && EndJob(run, print_.EndPrintRun(), true) == Step::kExit) {
    engine_.files().Exit(RunEnd::kF1AtMessage);
  }
  return end;
}

LoopEnd CopyLoop::MakeCopies(const CopyRun& run) {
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
    copyUnkept_ = run.printOnly;
    if (!engine_.WriteCopy()) return LoopEnd::kEndOfRun;
    RunFiles& files = engine_.files();
    if (run.printing) {
      const PrintRequest request{files.copyHandle(), remaining == 1};
      const PrintResult printed = print_.PrintCopy(request);
      console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kAfterPrintCol}, kClearAttr);
      console_.SetCursor({kMessageRow, kAfterPrintCol});
      files.CloseCopy();
      // A copy of way C stays until its print job has been accepted, under a name of its own;
      // one that cannot get one ends the run, so that the next copy does not write over it.
      if (run.printOnly && !KeepCopy(run, printed.printed)) {
        if (ui_.ShowUnprintedCopiesKept(files.copyName(), files.copyName())) {
          files.Exit(RunEnd::kF1AtMessage);
        }
        return LoopEnd::kEndOfRun;
      }
      Step step = Step::kGoOn;
      if (printed.job != JobEnd::kOpen) {
        step = EndJob(run, printed.job, true);
      } else if (!printed.printed) {
        // A copy that page print stopped is not printed: it is named at once, and the run goes
        // on.
        step = TellKept(run, true);
      }
      if (step == Step::kExit) files.Exit(RunEnd::kF1AtMessage);
      if (printed.stopped || printed.job != JobEnd::kOpen) return LoopEnd::kEndOfRun;
    } else {
      files.CloseCopy();
    }
    if (--remaining == 0) return LoopEnd::kEndOfRun;
    ui_.ShowCopyCounter(++counter);
  }
}

}  // namespace xj
