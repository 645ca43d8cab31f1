// The copy loop: makes the copies of one run, one after another. For each copy the engine reads
// the master file afresh; the loop names and creates the copy file (a default name from the
// master name and a hexadecimal counter, or a name the user types when that one is taken), lets
// the engine write it, and hands it to the print module for the copy ways with printing.
#ifndef XJ_APP_COPY_LOOP_H_
#define XJ_APP_COPY_LOOP_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "merge/merge_engine.h"
#include "print/print_module.h"

namespace xj {

/// Three hexadecimal digits, most significant first, upper case, with leading zeros; a value
/// above 0xFFF gets as many digits as it needs.
std::array<char, 4> FormatHex3(uint16_t value, int* digits);

/// The default copy name: the master name up to its first '.' (at most 58 bytes, cut between
/// characters), '.', and the counter in hexadecimal, or "000" for copy way C.
std::string_view FormDefaultCopyName(std::string_view master_name, uint16_t counter,
                                     bool print_only, std::array<char, 64>* out);

/// What the copy loop shows on the dialogue's screen.
class CopyLoopScreen {
 public:
  virtual ~CopyLoopScreen() = default;
  /// Writes the number of the copy being made at the top right.
  virtual void ShowCopyCounter(uint16_t counter) = 0;
  /// Shows the copy file's name on the COPY FILE line.
  virtual void ShowCopyFileName(std::string_view name) = 0;
  /// Says that a copy of way C that was not printed is kept under `name`, and waits for a key;
  /// true when it was F1.
  virtual bool ShowUnprintedCopyKept(std::string_view name) = 0;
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
  /// progress on `screen`; all must outlive the loop.
  CopyLoop(Console& console, MergeEngine& engine, PrintModule& print, CopyLoopScreen& screen)
      : console_(console), engine_(engine), print_(print), screen_(screen) {}

  /// Runs the loop; returns when the run ends (the copy file closed).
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
  /// Keeps a copy of way C that the printer did not take, under the name copy way B would have
  /// given it or the next free one, and says so; ends the run when it cannot be renamed, so that
  /// the next copy does not write over it.
  Step KeepUnprintedCopy(const CopyRun& run);

  Console& console_;
  MergeEngine& engine_;
  PrintModule& print_;
  CopyLoopScreen& screen_;
  uint16_t defaultCounter_ = 0;
  bool nameTyped_ = false;
  bool exitRequested_ = false;
  PromptBuffer copyName_;
};

}  // namespace xj

#endif  // XJ_APP_COPY_LOOP_H_
