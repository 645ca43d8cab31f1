// The copy loop: makes the copies of one run, one after another. For each copy the engine reads
// the master file afresh; the loop names and creates the copy file (a default name from the
// master name and a hexadecimal counter, or a name the user types when that one is taken; the
// names themselves come from copy_names.h), lets
// the engine write it, and hands it to the print module for the copy ways with printing. The
// copies of a run make one print job: a copy of way C is deleted only once that job has been
// accepted; until then, and for good when it is not, it is kept under the name copy way B would
// give it, also when the program ends in the middle of the run.
#ifndef XJ_APP_COPY_LOOP_H_
#define XJ_APP_COPY_LOOP_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/copy_names.h"
#include "console/console.h"
#include "merge/merge_engine.h"
#include "print/print_module.h"

namespace xj {

/// What the copy loop shows on the dialogue's screen, and tells on standard error when the
/// program ends.
class CopyLoopUi {
 public:
  virtual ~CopyLoopUi() = default;
  /// Writes the number of the copy being made at the top right.
  virtual void ShowCopyCounter(uint16_t counter) = 0;
  /// Shows the copy file's name on the COPY FILE line.
  virtual void ShowCopyFileName(std::string_view name) = 0;
  /// Says that copies of way C that were not printed are kept under the names from `first` to
  /// `last` (one copy: the same name), and waits for a key; true when it was F1.
  virtual bool ShowUnprintedCopiesKept(std::string_view first, std::string_view last) = 0;
  /// Notes for standard error that copies of way C that were not printed are kept under the
  /// names from `first` to `last` (one copy: the same name).
  virtual void NoteUnprintedCopiesKept(std::string_view first, std::string_view last) = 0;
};

/// The copies a run makes, as the dialogue settled them.
struct CopyRun {
  uint16_t copies = 0;          ///< Copies to make.
  std::string_view masterName;  ///< The master file's name as typed, for the default names.
  bool withPrint = false;       ///< Copy way B or C: the COPY FILE line shows every name.
  bool printOnly = false;       ///< Copy way C: the copies are deleted once printed.
  bool printing = false;        ///< Finished copies go to the print module.
};

/// How the copy loop ended.
enum class LoopEnd {
  kEndOfRun,  ///< The run is over.
  kExit,      ///< F1 at one of its questions: the program ends after the run.
};

/// Makes the copies of a run.
class CopyLoop {
 public:
  /// Asks on `console`, makes the copies with `engine`, prints them with `print` and shows its
  /// progress through `ui`; all must outlive the loop.
  CopyLoop(Console& console, MergeEngine& engine, PrintModule& print, CopyLoopUi& ui)
      : console_(console), engine_(engine), print_(print), ui_(ui) {}

  /// Runs the loop; returns when the run ends (the copy file closed and the print job ended).
  /// When the program ends in the middle of the run, a copy of way C that was not printed is
  /// kept under a name of copy way B all the same.
  LoopEnd RunCopyLoop(const CopyRun& run);

  /// The number used in default names; 0 when the loop starts.
  uint16_t defaultCounter() const { return defaultCounter_; }
  /// The copy name last formed or typed.
  std::string_view copyName() const { return copyName_.text(); }

 private:
  enum class Step { kGoOn, kEndRun, kExit };
  /// Asks the counter-limit question when the counter reached 0xFFF.
  void CheckCounterLimit();
  /// Chooses the copy file's name and creates it; ends the run when the user or DOS says so.
  Step NameAndCreate(const CopyRun& run);
  /// Asks for another copy-file name on row 16 into `copyName_`; an empty name beeps and is read
  /// again. Ends the run at F1.
  Step AskNextCopyName();
  /// Reads one key until Y, y, N or n; others beep. Returns true for Y.
  bool AskYesNoStrict();
  /// Makes the copies; the print job may still be open when it returns.
  LoopEnd MakeCopies(const CopyRun& run);
  /// Gives a closed copy of way C the name copy way B would have given it, or the next free one,
  /// and keeps it with the print job; false when it cannot be renamed (it stays as it is).
  bool KeepCopy(const CopyRun& run, bool printed);
  /// What the end of the print job means for its copies of way C: those printed in a job that was
  /// accepted go; the others stay and are named on the screen (`show`) and on standard error.
  /// Returns what the key at the message asks.
  Step EndJob(const CopyRun& run, JobEnd job, bool show);
  /// Says which kept copies were not named yet; F1 at the message is `Step::kExit`.
  Step TellKept(const CopyRun& run, bool show);
  /// The program ends in the middle of the run: the copy being made is kept under a name of copy
  /// way B, the print job is given up or, when `wait`, waited for, and the kept copies are told on
  /// standard error.
  void EndAtExit(const CopyRun& run, bool wait);

  /// The most copies a run makes.
  static constexpr size_t kMaxCopies = 0xFFFF;
  /// A copy of way C kept with the open print job, by the counter of its name.
  struct JobCopy {
    uint16_t counter = 0;
    bool printed = false;  ///< Printed to its end into the job: it goes once the job is accepted.
    bool told = false;     ///< Named on the screen as kept.
  };

  Console& console_;
  MergeEngine& engine_;
  PrintModule& print_;
  CopyLoopUi& ui_;
  uint16_t defaultCounter_ = 0;
  bool nameTyped_ = false;
  PromptBuffer copyName_;
  /// The copy file of way C made last still has the name ending in 000.
  bool copyUnkept_ = false;
  /// The copies of way C of the open print job.
  std::array<JobCopy, kMaxCopies> jobCopies_;
  size_t jobCopyCount_ = 0;
};

}  // namespace xj

#endif  // XJ_APP_COPY_LOOP_H_
