// xinjian: starts the letter-merge program on a stand-in PC, in the terminal (the console on
// Windows) or, with --keys, headless. Only wires the pieces together.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "host/host_options.h"
#include "host/program.h"
#include "host/status_row.h"
#ifdef _WIN32
#include "host/console_host.h"
#else
#include "host/terminal_host.h"
#include "host/terminal_info.h"
#endif
#include "platform/command_options.h"
#include "platform/console_text.h"
#include "platform/gb2312.h"
#include "platform/host_dos.h"
#include "platform/printer_target.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"
#include "platform/utf16.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string* out) {
  // A folder opens as a stream that reads as empty.
  std::error_code ec;
  if (std::filesystem::is_directory(xj::PathOfUtf8(path), ec)) return false;
  std::ifstream in(xj::PathOfUtf8(path), std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(xj::PathOfUtf8(path), std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Writes the screen and attribute dumps that were asked for; false if one could not be written.
bool WriteDumps(const xj::HostOptions& options, const xj::CellVideo& video, const xj::Gb2312& gb) {
  // A failure is noted but does not stop the second dump from being tried.
  bool ok = true;
  if (!options.dumpScreenFile.empty() &&
      !WriteWholeFile(options.dumpScreenFile, xj::ScreenToUtf8(video, gb))) {
    std::cerr << "xinjian: cannot write " << options.dumpScreenFile << "\n";
    ok = false;
  }
  if (!options.dumpAttrsFile.empty() &&
      !WriteWholeFile(options.dumpAttrsFile, xj::AttributesToText(video))) {
    std::cerr << "xinjian: cannot write " << options.dumpAttrsFile << "\n";
    ok = false;
  }
  return ok;
}

// Gives up the processor between two reads of a printer that is not ready; the wait goes on.
xj::PrinterWait PausePrinterPoll() {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return xj::PrinterWait::kKeepWaiting;
}

// What the program tells on standard error when it ends.
using Notes = std::vector<std::string>;

// Gives up a print job the program did not end, and tells on stderr what went wrong with the
// printer during the run and what the program noted.
void FinishPrinter(xj::HostPrinterPort& printer, const Notes& notes) {
  printer.Finish();
  std::istringstream lines(printer.log());
  for (std::string line; std::getline(lines, line);) std::cerr << "xinjian: " << line << "\n";
  for (const std::string& note : notes) std::cerr << "xinjian: " << note << "\n";
}

// Keeps a line for stderr.
xj::EndNote NoteInto(Notes& notes) {
  return [&notes](std::string_view line) { notes.emplace_back(line); };
}

// Runs the program on a screen of the user's (the terminal or the console) until it exits.
template <typename Screen, typename ScreenKeyboard>
xj::ProgramExit RunOnScreen(Screen& screen, xj::CellVideo& video, xj::Dos& dos,
                            xj::PrinterPort& port, Notes& notes) {
  video.set_bell_listener([&screen] { screen.Bell(); });
  ScreenKeyboard keyboard(screen);
  auto idle = [&] {
    screen.Draw();
    return PausePrinterPoll();
  };
  auto program = std::make_unique<xj::Program>(
      xj::Machine{video, keyboard, dos, port, idle, PausePrinterPoll, NoteInto(notes)});
  xj::ProgramExit exit = program->Run();
  video.set_bell_listener(nullptr);
  return exit;
}

}  // namespace

int main(int argc, char** argv) {
  // Messages and help in the console's own characters, where they go to the console.
  xj::ConsoleText console_text;
  xj::HostOptions options;
  std::string error;
  if (!xj::ParseHostOptions(xj::CommandArguments(argc, argv), &options, &error)) {
    std::cerr << xj::UsageMessage("xinjian", error);
    return xj::kUsageExitStatus;
  }
  if (options.help) {
#ifdef _WIN32
    std::cout << xj::HostUsage(xj::ScreenKind::kConsole);
#else
    std::cout << xj::HostUsage(xj::ScreenKind::kTerminal);
#endif
    return 0;
  }
  if (options.version) {
    std::cout << xj::VersionText("xinjian");
    return 0;
  }
  xj::Gb2312 gb;
  if (!gb.ok()) {
    std::cerr << "xinjian: the system's iconv has no GB2312 conversion\n";
    return 2;
  }
  xj::CellVideo video;
  xj::HostDos dos("", gb);
  // The status row of the terminal, once there is one, shows what the printer last reported
  // while it has failed.
#ifdef _WIN32
  xj::ConsoleScreen* status_screen = nullptr;
#else
  xj::TerminalScreen* status_screen = nullptr;
#endif
  const std::string status = xj::StatusRow(options.printerTarget, xj::kStatusTextColumns);
  // A long report loses characters from its middle, so that its end (the exit status) stays.
  xj::HostPrinterPort printer(options.printerTarget, [&](const std::string& message) {
    if (status_screen != nullptr) {
      status_screen->SetStatus(
          message.empty() ? status : xj::FitMiddle(" ", message, "", xj::kStatusTextColumns));
    }
  });
  Notes notes;
  xj::OfflinePrinterPort offline(printer, options.printerOfflineReads);

  if (!options.keysFile.empty()) {
    std::string script;
    if (!ReadWholeFile(options.keysFile, &script)) {
      std::cerr << "xinjian: cannot read key script " << options.keysFile << "\n";
      return 2;
    }
    std::vector<xj::ScriptKey> keys;
    if (!xj::ParseKeyScript(script, gb, &keys, &error)) {
      std::cerr << "xinjian: " << options.keysFile << ": " << error << "\n";
      return 2;
    }
    std::string().swap(script);  // the keys hold all that the run needs of the script
    xj::ScriptKeyboard keyboard(std::move(keys));
    xj::ProgramExit exit;
    {
      // The printer-not-ready message waits for a key like every other wait: with every key of
      // the script used, the run ends as when the keys run out at a read.
      auto idle = [&] {
        if (keyboard.remaining() == 0) xj::EndProgram({0, true});
        return PausePrinterPoll();
      };
      auto program = std::make_unique<xj::Program>(
          xj::Machine{video, keyboard, dos, offline, idle, PausePrinterPoll, NoteInto(notes)});
      exit = program->Run();
    }
    FinishPrinter(printer, notes);
    WriteDumps(options, video, gb);
    return exit.keys_ran_out ? 3 : exit.code;
  }

#ifdef _WIN32
  std::string problem = xj::ConsoleProblem();
  if (!problem.empty()) {
    std::cerr << problem << "\n";  // it names the program itself
    return 2;
  }
  xj::CatchConsoleEvents();
  xj::ProgramExit exit;
  {
    xj::ConsoleScreen screen(video, gb);
    screen.SetStatus(status);
    status_screen = &screen;
    exit = RunOnScreen<xj::ConsoleScreen, xj::ConsoleKeyboard>(screen, video, dos, offline, notes);
    status_screen = nullptr;
  }
#else
  // Only the terminal depends on the locale; the headless host does without loading one.
  std::setlocale(LC_ALL, "");
  const xj::TerminalInfo terminal = xj::ReadTerminalInfo();
  std::string problem = xj::CheckRealTerminal(terminal);
  if (!problem.empty()) {
    std::cerr << problem << "\n";  // it names the program itself
    return 2;
  }
  xj::CatchTerminationSignals();
  xj::ProgramExit exit;
  {
    xj::TerminalScreen screen(
        video, gb, terminal,
        xj::ChooseAmbiguousWidth(options.ambiguousWidth, std::getenv(xj::kAmbiguousWidthVariable)));
    screen.SetStatus(status);
    status_screen = &screen;
    exit =
        RunOnScreen<xj::TerminalScreen, xj::TerminalKeyboard>(screen, video, dos, offline, notes);
    status_screen = nullptr;
  }
#endif
  FinishPrinter(printer, notes);
  WriteDumps(options, video, gb);
  return exit.code;
}
