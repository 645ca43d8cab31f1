// The command line of xinjian-pdf: reads a captured printer stream (or standard input), prints it
// on the emulated line printer and writes the sheets as one PDF, and tells the outcome by the exit
// status (0 done, 1 a bad stream or a file that cannot be read or written, 2 bad usage).
#ifndef XJ_PDF_PDF_COMMAND_H_
#define XJ_PDF_PDF_COMMAND_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "pdf/paper_size.h"

namespace xj {

/// Exit status when every page is written.
constexpr int kPdfExitOk = 0;
/// Exit status for a bad stream (the pages before the fault are written) or a file problem.
constexpr int kPdfExitFailed = 1;
/// Exit status for arguments that do not make a valid command.
constexpr int kPdfExitUsage = 2;

/// Pages between two progress lines on standard error.
constexpr int kProgressEveryPages = 100;

/// Runs xinjian-pdf with the arguments after the program name; `locale_paper` is the paper the
/// pages have unless `--paper` names one. Help goes to `out`, errors, warnings and progress to
/// `err`. Returns the exit status.
int RunPdfCommand(const std::vector<std::string>& args, const PaperSize& locale_paper,
                  std::ostream& out, std::ostream& err);

}  // namespace xj

#endif  // XJ_PDF_PDF_COMMAND_H_
