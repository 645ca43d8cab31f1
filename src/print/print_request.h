// What the merge hands the print module for one finished copy, and what the print module reports
// back: a small value, so that the print module needs nothing of the merge's own state.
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
  bool stopped = false;     ///< Set by the print module when the user stopped printing (Ctrl-C).
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_REQUEST_H_
