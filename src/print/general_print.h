// General print (menu key F2): the copy goes to the printer with its layout unchanged, its print
// control codes passed on to the driver, the printer-mode codes turned into printer commands, and
// a closing feed to the start of the next 66-line page.
#ifndef XJ_PRINT_GENERAL_PRINT_H_
#define XJ_PRINT_GENERAL_PRINT_H_

#include <cstdint>

#include "print/print_pipeline.h"

namespace xj {

/// General print.
class GeneralPrint {
 public:
  /// Lines of the page that the closing feed completes.
  static constexpr int kPageLines = 66;

  /// Prints with `pipeline`, which must outlive this.
  explicit GeneralPrint(PrintPipeline& pipeline) : pipeline_(pipeline) {}

  /// Prints the copy that the shared reader has been started on; true when it was printed to
  /// its end, false when the user stopped or the copy could not be read.
  bool Run();

 private:
  /// Handles one byte of the text.
  void PutTextByte(uint8_t b);

  PrintPipeline& pipeline_;
  /// Line ends counted modulo 66 in this run.
  uint8_t pageLineCount_ = 0;
};

}  // namespace xj

#endif  // XJ_PRINT_GENERAL_PRINT_H_
