// The command line of xinjian-convert: reads the arguments, converts IN to OUT, and tells the
// outcome by the exit status (0 done, 1 the conversion failed, 2 bad usage).
#ifndef XJ_CONVERT_COMMAND_LINE_H_
#define XJ_CONVERT_COMMAND_LINE_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/command_options.h"

namespace xj {

/// Exit status of a finished conversion or of `--help`.
constexpr int kExitOk = 0;
/// Exit status when the input cannot be converted or a file cannot be read or written.
constexpr int kExitFailed = 1;
/// Exit status for arguments that do not make a valid command.
constexpr int kExitUsage = kUsageExitStatus;

/// Runs xinjian-convert with the arguments after the program name. An input "-" is read from `in`;
/// help and an output "-" go to `out`, errors and warnings to `err`. Returns the exit status.
int RunConvertCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace xj

#endif  // XJ_CONVERT_COMMAND_LINE_H_
