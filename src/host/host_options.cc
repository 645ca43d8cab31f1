// Host option parsing.
#include "host/host_options.h"

#include <charconv>

#include "platform/command_options.h"
#include "platform/printer_target.h"

namespace xj {

// Resets the options, lets CommandOptions store values through the registered pointers, then
// checks the values that have a restricted form. The first failure returns at once, so a bad
// offline count hides a bad width. After a false return the options may already hold some of the
// arguments; use them only after true.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions* options,
                      std::string* error) {
  *options = HostOptions{};
  // Set before parsing, so that it stays unless --printer replaces it.
  options->printerTarget = kDefaultPrinterTarget;
  CommandOptions command;
  command.Flag("-h,--help", &options->help);
  command.Flag("--version", &options->version);
  command.Value("--keys", &options->keysFile);
  command.Value("--dump-screen", &options->dumpScreenFile);
  command.Value("--dump-attrs", &options->dumpAttrsFile);
  command.Value("--printer", &options->printerTarget);
  // Kept as text until the parse is over, with a flag beside it: an absent option leaves the count
  // at 0, while a given one must pass the number check.
  std::string offline;
  bool offline_given = false;
  command.Value("--printer-offline", &offline, &offline_given);
  bool width_given = false;
  command.Value("--ambiguous-width", &options->ambiguousWidth, &width_given);
  std::vector<std::string> operands;
  if (!command.Parse(args, &operands, error)) return false;
  if (!operands.empty()) {
    *error = "unknown option '" + operands.front() + "' (the program itself takes no arguments)";
    return false;
  }
  if (offline_given) {
    int reads = 0;
    // from_chars stops at the first character it cannot use, so the end is compared too: "3x"
    // converts to 3 with the end at the x and is refused. "-1" converts whole and fails the sign
    // test, and a number too large for int sets ec.
    auto [end, ec] = std::from_chars(offline.data(), offline.data() + offline.size(), reads);
    if (ec != std::errc() || end != offline.data() + offline.size() || reads < 0) {
      *error = "--printer-offline needs a count of 0 or more, not '" + offline + "'";
      return false;
    }
    options->printerOfflineReads = reads;
  }
  const std::string& width = options->ambiguousWidth;
  // Checked only when given, since the empty default is none of the three words and has to stay
  // empty to show that the option was absent.
  if (width_given && width != "1" && width != "2" && width != "auto") {
    *error = "--ambiguous-width needs 1, 2 or auto, not '" + width + "'";
    return false;
  }
  return true;
}

std::string HostUsage(ScreenKind screen) {
  const bool console = screen == ScreenKind::kConsole;
  const std::string where = console ? "console" : "terminal";
  std::string usage =
      "usage: xinjian [options]\n"
      "\n"
      "Runs the letter-merge program 信件处理 in the " +
      std::string(console ? "console window" : "terminal") +
      ". The options set up the\n"
      "stand-in PC the program runs on; the program itself takes no arguments.\n"
      "\n"
      "  --keys FILE            type the keys of FILE instead of the keyboard (no " +
      where +
      ")\n"
      "  --dump-screen FILE     at the end, write the screen to FILE as 25 lines of UTF-8\n"
      "  --dump-attrs FILE      at the end, write the 25 x 80 attribute bytes to FILE\n"
      "  --printer TARGET       printer output: a file or device (appended), or |command\n"
      "                         (default " +
      std::string(kDefaultPrinterTarget) +
      " in the working directory)\n"
      "  --printer-offline N    the printer reports out of paper for its first N status reads\n";
  // This paragraph is chosen whole, while the rest of the text differs between the two screens
  // only in the word for the screen.
  if (console) {
    usage +=
        "  --ambiguous-width W    taken, and has no effect here: the console gives every\n"
        "                         character its cells itself\n";
  } else {
    usage +=
        "  --ambiguous-width W    the columns the terminal gives characters of ambiguous width\n"
        "                         (box drawing, Greek, many symbols): 1, 2, or auto to measure\n"
        "                         it at start-up (default); the environment variable\n"
        "                         XINJIAN_AMBIGUOUS_WIDTH is taken when the option is not given\n";
  }
  usage +=
      "  -h, --help             show this text\n"
      "  --version              show the version and the licence\n"
      "\n"
      "The window needs 80 x 24; a smaller one shows what it needs until it is made larger.\n"
      "Exit status: 0 when the program ended, 2 for a bad option, a key script that cannot\n"
      "be read or is malformed, or a " +
      where +
      " that cannot be used, 3 when the key script ran\n"
      "out while the program waited for a key.\n";
  return usage;
}

}  // namespace xj
