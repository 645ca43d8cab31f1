// The copy loop: makes the copies of one run, one after another. For each copy it reads the
// master file afresh, names and creates the copy file (a default name from the master name and a
// hexadecimal counter, or a name the user types when that one is taken), lets the master-file
// pass write it, and hands it to the print module for the copy ways with printing.
#ifndef XJ_APP_COPY_LOOP_H_
#define XJ_APP_COPY_LOOP_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "merge/block_io.h"
#include "merge/error_messages.h"
#include "merge/run_files.h"
#include "merge/run_state.h"
#include "merge/variable_table.h"
#include "platform/dos.h"
#include "print/print_module.h"

namespace xj {

class MasterPass;
class MergeApp;

/// Three hexadecimal digits, most significant first, upper case, with leading zeros; a value
/// above 0xFFF gets as many digits as it needs.
std::array<char, 4> FormatHex3(uint16_t value, int* digits);

/// The default copy name: the master name up to its first '.' (at most 58 bytes, cut between
/// characters), '.', and the counter in hexadecimal, or "000" for copy way C.
std::string_view FormDefaultCopyName(std::string_view master_name, uint16_t counter,
                                     bool print_only, std::array<char, 64>* out);

/// Makes the copies of a run.
class CopyLoop {
 public:
  CopyLoop(Console& console, RunFiles& files, ErrorMessages& errors, BlockIo& io,
           VariableTable& table, MasterPass& pass, PrintModule& print, MergeApp& app)
      : console_(console),
        files_(files),
        dos_(files.dos()),
        run_(files.run()),
        errors_(errors),
        io_(io),
        table_(table),
        pass_(pass),
        print_(print),
        app_(app) {}

  /// Runs the loop; returns when the run ends (the copy file closed).
  void RunCopyLoop();

  /// The number used in default names; 0 when the loop starts.
  uint16_t defaultCounter = 0;
  /// The name in `copyName` was typed by the user.
  bool nameTyped = false;

 private:
  enum class Step { kGoOn, kEndRun };
  /// Asks the counter-limit question when the counter reached 0xFFF.
  void CheckCounterLimit();
  /// Chooses the copy file's name and creates it; ends the run when the user or DOS says so.
  Step NameAndCreate();
  /// Asks for another copy-file name on row 16 into `copyName`; an empty name beeps and is read
  /// again. Ends the run at F1.
  Step AskNextCopyName();
  /// Reads one key until Y, y, N or n; others beep. Returns true for Y.
  bool AskYesNoStrict();
  /// Keeps a copy of way C that the printer did not take, under the name copy way B would have
  /// given it or the next free one, and says so; ends the run when it cannot be renamed, so that
  /// the next copy does not write over it.
  Step KeepUnprintedCopy();

  Console& console_;
  RunFiles& files_;
  Dos& dos_;
  RunState& run_;
  ErrorMessages& errors_;
  BlockIo& io_;
  VariableTable& table_;
  MasterPass& pass_;
  PrintModule& print_;
  MergeApp& app_;
};

}  // namespace xj

#endif  // XJ_APP_COPY_LOOP_H_
