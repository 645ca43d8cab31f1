// Host option parsing.
#include "host/host_options.h"

#include <charconv>

#include "platform/printer_target.h"

namespace xj {

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions* options,
                      std::string* error) {
  options->printerTarget = kDefaultPrinterTarget;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg;
    std::string value;
    bool has_value = false;
    if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
      has_value = true;
    }
    auto take = [&](std::string* out) {
      if (!has_value) {
        if (i + 1 >= args.size()) {
          *error = name + " needs a value";
          return false;
        }
        value = args[++i];
      }
      if (value.empty()) {
        *error = name + " needs a non-empty value";
        return false;
      }
      *out = value;
      return true;
    };
    if (name == "--help" || name == "-h") {
      options->help = true;
    } else if (name == "--version") {
      options->version = true;
    } else if (name == "--keys") {
      if (!take(&options->keysFile)) return false;
    } else if (name == "--dump-screen") {
      if (!take(&options->dumpScreenFile)) return false;
    } else if (name == "--dump-attrs") {
      if (!take(&options->dumpAttrsFile)) return false;
    } else if (name == "--printer") {
      if (!take(&options->printerTarget)) return false;
    } else if (name == "--printer-offline") {
      std::string n;
      if (!take(&n)) return false;
      int reads = 0;
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), reads);
      if (ec != std::errc() || end != n.data() + n.size() || reads < 0) {
        *error = "--printer-offline needs a count of 0 or more, not '" + n + "'";
        return false;
      }
      options->printerOfflineReads = reads;
    } else if (name == "--ambiguous-width") {
      if (!take(&options->ambiguousWidth)) return false;
      if (value != "1" && value != "2" && value != "auto") {
        *error = "--ambiguous-width needs 1, 2 or auto, not '" + value + "'";
        return false;
      }
    } else {
      *error = "unknown option '" + arg + "' (the program itself takes no arguments)";
      return false;
    }
  }
  return true;
}

std::string HostUsage() {
  return "usage: xinjian [options]\n"
         "\n"
         "Runs the letter-merge program 信件处理 in the terminal. The options set up the\n"
         "stand-in PC the program runs on; the program itself takes no arguments.\n"
         "\n"
         "  --keys FILE            type the keys of FILE instead of the keyboard (no terminal)\n"
         "  --dump-screen FILE     at the end, write the screen to FILE as 25 lines of UTF-8\n"
         "  --dump-attrs FILE      at the end, write the 25 x 80 attribute bytes to FILE\n"
         "  --printer TARGET       printer output: a file or device (appended), or |command\n"
         "                         (default LPT1.PRN in the working directory)\n"
         "  --printer-offline N    the printer reports out of paper for its first N status reads\n"
         "  --ambiguous-width W    the columns the terminal gives characters of ambiguous width\n"
         "                         (box drawing, Greek, many symbols): 1, 2, or auto to measure\n"
         "                         it at start-up (default); the environment variable\n"
         "                         XINJIAN_AMBIGUOUS_WIDTH is taken when the option is not given\n"
         "  --help                 show this text\n"
         "  --version              show the version\n"
         "\n"
         "Exit status: 0 when the program ended, 2 for a bad option, a key script that cannot\n"
         "be read or is malformed, or a terminal that cannot be used, 3 when the key script ran\n"
         "out while the program waited for a key.\n";
}

}  // namespace xj
