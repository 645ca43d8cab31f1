// The command lines of the program and of its tools, read one way, with CLI11: an option takes its
// value after a blank or an '=', the last one given counts, "--" ends the options, and every word
// that is no option is an operand. Bad usage is told the same way by every tool.
#ifndef XJ_PLATFORM_COMMAND_OPTIONS_H_
#define XJ_PLATFORM_COMMAND_OPTIONS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace xj {

/// The exit status of bad usage, for the program and every tool.
constexpr int kUsageExitStatus = 2;

/// The options of one command line.
class CommandOptions {
 public:
  CommandOptions();
  ~CommandOptions();
  CommandOptions(const CommandOptions&) = delete;
  CommandOptions& operator=(const CommandOptions&) = delete;

  /// An option with a value; `names` is CLI11's list, such as "--keys" or "-o,--output". `*given`
  /// tells afterwards whether it was given.
  void Value(const std::string& names, std::string* value, bool* given = nullptr);
  /// A flag without a value.
  void Flag(const std::string& names, bool* set);

  /// Reads `args` (the words after the program's name) into the options, the operands into
  /// `*operands`. False with `*error` for an option it does not know ("unknown option '...'")
  /// or one without its value ("... needs a value").
  bool Parse(const std::vector<std::string>& args, std::vector<std::string>* operands,
             std::string* error);

 private:
  std::unique_ptr<CLI::App> app_;
  std::vector<std::string> operands_;
};

/// The words of a tool's command line after its name, in UTF-8: `argv` as it is, or on Windows
/// the wide command line, so that names in any language come through.
std::vector<std::string> CommandArguments(int argc, char** argv);

/// Makes standard input and output carry bytes as they are: on Windows they would turn LF into
/// CR LF and stop at the byte 0x1A; elsewhere they do neither, and nothing changes.
void UseBinaryStandardStreams();

/// What the program and each tool print for --version: the name and version, the copyright and
/// the licence.
std::string VersionText(std::string_view program);

/// What a tool prints on standard error for bad usage: its name with the problem, and where its
/// help is.
std::string UsageMessage(std::string_view program, std::string_view problem);

}  // namespace xj

#endif  // XJ_PLATFORM_COMMAND_OPTIONS_H_
