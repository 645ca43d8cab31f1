// What the merge hands the print module and what the print module reports back: small values,
// so that the print module needs nothing of the merge's own state.
#ifndef XJ_PRINT_PRINT_REQUEST_H_
#define XJ_PRINT_PRINT_REQUEST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace xj {

/// The way the print menu chose for the copies of a run, by the function key that ended it.
enum class PrintWay : uint8_t {
  kNone,     ///< F1: nothing is printed.
  kGeneral,  ///< F2: general print, the copy's layout unchanged.
  kPage,     ///< F3: page print, with margins, header, footer and page numbers.
  kFold,     ///< F4: fold print, two pages of a sheet side by side.
};

/// The fold-print width at program start (letter A).
constexpr uint16_t kDefaultFoldWidth = 30;

/// How the copies of a run are printed, as the print menu left it.
struct PrintChoice {
  PrintWay way = PrintWay::kNone;          ///< The print way.
  uint16_t foldWidth = kDefaultFoldWidth;  ///< Characters per line in each half of a fold sheet.
};

/// Says whether a name typed at the parameter-file prompt names a file that the caller is using,
/// which is never taken as the parameter file.
using FileInUse = std::function<bool(std::string_view name)>;

/// One copy to print.
struct PrintRequest {
  uint16_t copyHandle = 0;  ///< The open copy file; the print module reads it, never closes it.
  bool endsJob = false;     ///< The last copy of the run: the print job ends with it.
};

/// The fold-print widths of the letters A to D: characters per line in each half of a sheet.
inline constexpr std::array<uint16_t, 4> kFoldWidths = {30, 60, 40, 80};

/// The letter of a fold-print width ('A' for a width no letter has).
constexpr char FoldLetterOf(uint16_t fold_width) {
  for (size_t i = 0; i < kFoldWidths.size(); ++i) {
    if (kFoldWidths[i] == fold_width) return static_cast<char>('A' + i);
  }
  return 'A';
}

/// How the print job of a run ended.
enum class JobEnd : uint8_t {
  kOpen,         ///< It goes on: more copies of the run are to come.
  kAccepted,     ///< The printer accepted the whole job: every copy printed to its end in it is
                 ///< printed.
  kNotAccepted,  ///< The job failed and the user gave up, or the program ends: none of its
                 ///< copies is printed.
  kEmpty,        ///< Nothing of a copy's text was printed in it, so it was never sent.
};

/// What became of one copy handed to the print module.
struct PrintResult {
  /// The user stopped printing (Ctrl-C) in general or fold print, or gave up a printer that
  /// failed, or the copy could not be read: the merge makes no further copies.
  bool stopped = false;
  /// The copy was printed to its end into the print job.
  bool printed = false;
  /// How the print job ended with this copy, when it did: after the run's last copy, and after a
  /// copy that ended the run.
  JobEnd job = JobEnd::kOpen;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_REQUEST_H_
