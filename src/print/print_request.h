// What the merge hands the print module and what the print module reports back: small values,
// so that the print module needs nothing of the merge's own state.
#ifndef XJ_PRINT_PRINT_REQUEST_H_
#define XJ_PRINT_PRINT_REQUEST_H_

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

/// What became of one copy handed to the print module.
struct PrintResult {
  /// The user stopped printing (Ctrl-C) in general or fold print, or the copy could not be read:
  /// the merge makes no further copies.
  bool stopped = false;
  /// The printer took every byte of the copy (and, where the copy ended the job, the job ended
  /// well): with copy way C its file may go.
  bool taken = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_REQUEST_H_
