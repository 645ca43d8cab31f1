// The host's command-line options. They configure the stand-in PC (where keys come from, where
// the screen is dumped, where the printer's bytes go), not the program, which takes no arguments.
#ifndef XJ_HOST_HOST_OPTIONS_H_
#define XJ_HOST_HOST_OPTIONS_H_

#include <string>
#include <vector>

namespace xj {

/// The parsed options.
struct HostOptions {
  std::string keysFile;         ///< --keys: key script; selects the headless host.
  std::string dumpScreenFile;   ///< --dump-screen: the screen as UTF-8 text at the end.
  std::string dumpAttrsFile;    ///< --dump-attrs: the attribute bytes at the end.
  std::string printerTarget;    ///< --printer: file, device or |command.
  int printerOfflineReads = 0;  ///< --printer-offline: status reads answered out of paper.
  std::string ambiguousWidth;   ///< --ambiguous-width: 1, 2 or auto; empty when not given.
  bool help = false;            ///< --help.
  bool version = false;         ///< --version.
};

/// Parses the arguments after the program name. Returns false with a message on a bad option.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions* options,
                      std::string* error);

/// Where the program shows its screen: a terminal, or on Windows the console window.
enum class ScreenKind { kTerminal, kConsole };

/// The usage text of --help for the program on `screen`: in the console --ambiguous-width is
/// taken and has no effect, since the console gives each character its cells itself.
std::string HostUsage(ScreenKind screen);

}  // namespace xj

#endif  // XJ_HOST_HOST_OPTIONS_H_
