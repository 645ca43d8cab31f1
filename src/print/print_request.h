// What the merge hands the print module for one finished copy, and what the print module reports
// back: small values, so that the print module needs nothing of the merge's own state.
#ifndef XJ_PRINT_PRINT_REQUEST_H_
#define XJ_PRINT_PRINT_REQUEST_H_

#include <cstdint>

namespace xj {

/// The copy ways that print.
enum class CopyWay {
  kSaveAndPrint,  ///< B: the copy file is kept after printing.
  kPrintOnly,     ///< C: the merge deletes the copy file after printing.
};

/// One copy to print.
struct PrintRequest {
  CopyWay copyWay = CopyWay::kSaveAndPrint;  ///< How the merge makes the copies of this run.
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
