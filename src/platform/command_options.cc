// Command lines read with CLI11.
#include "platform/command_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include "platform/utf16.h"
#endif

namespace xj {

// Turns a tool's command line into values through CLI11 and builds the texts a tool prints about
// itself. Options and flags are first bound to the caller's variables; Parse then fills them,
// judges the words CLI11 left over and hands out the operands. The bound variables are written
// during Parse, so they must live until it returns.
std::vector<std::string> CommandArguments(int argc, char** argv) {
#ifdef _WIN32
  // argv holds the words in the ANSI code page, which has no room for most names.
  int count = 0;
  // A null result falls through to argv below. Otherwise the words are copied out before LocalFree
  // releases the block that holds them.
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8OfWide(wide[i]));
    LocalFree(wide);
    return args;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

CommandOptions::CommandOptions() : app_(std::make_unique<CLI::App>()) {
  // The tools write their own help and their own messages.
  app_->set_help_flag();
  // Unknown options then land in remaining() instead of raising an error, so that Parse can word
  // the message itself.
  app_->allow_extras();
  app_->add_option("operands", operands_);
}

CommandOptions::~CommandOptions() = default;

void CommandOptions::Value(const std::string& names, std::string* value, bool* given) {
  CLI::Option* option = app_->add_option(names, *value);
  // With "-o a -o b" the value is b; by default CLI11 refuses a repeated single-value option.
  option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  if (given != nullptr) {
    option->each([given](const std::string&) { *given = true; });
  }
}

void CommandOptions::Flag(const std::string& names, bool* set) { app_->add_flag(names, *set); }

bool CommandOptions::Parse(const std::vector<std::string>& args, std::vector<std::string>* operands,
                           std::string* error) {
  // CLI11 takes the words last first.
  std::vector<std::string> words(args.rbegin(), args.rend());
  // ArgumentMismatch derives from CLI::Error, so its handler has to come first to be reached.
  try {
    app_->parse(words);
  } catch (const CLI::ArgumentMismatch& e) {
    // "--keys: 1 required TEXT missing": the option is named before the colon.
    const std::string what = e.what();
    const std::string name = what.substr(0, what.find(':'));
    // A word "--keys=" equals name + "=", which tells an empty value from a missing one.
    const bool empty = std::find(args.begin(), args.end(), name + "=") != args.end();
    *error = name + (empty ? " needs a non-empty value" : " needs a value");
    return false;
  } catch (const CLI::Error& e) {
    *error = e.what();
    return false;
  }
  for (const std::string& extra : app_->remaining()) {
    if (extra == "--") continue;
    *error = "unknown option '" + extra + "'";
    return false;
  }
  *operands = operands_;
  return true;
}

std::string VersionText(std::string_view program) {
  std::string text(program);
  // XJ_VERSION must be a string literal, since it is joined to its neighbours at compile time.
  text += " " XJ_VERSION
          "\n"
          "Copyright (c) 2026-2027 The xinjian authors\n"
          "MIT License (Expat): free to use, copy, change and pass on, without warranty; the\n"
          "licence's text is in the file copyright beside the README\n"
          "(/usr/share/doc/xinjian/copyright), and in LICENSE in the source.\n";
  return text;
}

std::string UsageMessage(std::string_view program, std::string_view problem) {
  std::string text(program);
  text += ": ";
  text += problem;
  text += "\nTry '";
  text += program;
  text += " --help'.\n";
  return text;
}

}  // namespace xj
