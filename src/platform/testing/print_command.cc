// A print command for the printer-target tests that behaves alike on every system: it runs its
// steps in order, then exits with status 0.
//   copy FILE      appends all of its standard input to FILE
//   drain          reads all of its standard input and keeps none of it
//   close          closes its standard input without reading it
//   require FILE   exits with status 1 unless FILE exists
//   sleep MS       waits MS milliseconds
//   say TEXT       writes TEXT and a line end on its standard error
//   append FILE T  appends the line T to FILE
//   getenv NAME FILE  appends the value of the variable NAME, or "(unset)", as a line to FILE
//   exit N         exits with status N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "platform/command_options.h"
#include "platform/utf16.h"

int main(int argc, char** argv) {
  xj::UseBinaryStandardStreams();
  const std::vector<std::string> args = xj::CommandArguments(argc, argv);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& step = args[i];
    auto operand = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << "print_command: " << step << " needs an operand\n";
        std::exit(2);
      }
      return args[++i];
    };
    if (step == "copy") {
      std::ofstream out(xj::PathOfUtf8(operand()), std::ios::binary | std::ios::app);
      out << std::cin.rdbuf();
    } else if (step == "drain") {
      char chunk[4096];
      while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
      }
    } else if (step == "close") {
      std::fclose(stdin);
    } else if (step == "require") {
      if (!std::filesystem::exists(xj::PathOfUtf8(operand()))) return 1;
    } else if (step == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(operand().c_str())));
    } else if (step == "say") {
      std::cerr << operand() << std::endl;
    } else if (step == "append") {
      const std::string file = operand();
      std::ofstream(xj::PathOfUtf8(file), std::ios::binary | std::ios::app) << operand() << "\n";
    } else if (step == "getenv") {
      const std::string name = operand();
      const char* value = std::getenv(name.c_str());
      std::ofstream(xj::PathOfUtf8(operand()), std::ios::binary | std::ios::app)
          << (value != nullptr ? value : "(unset)") << "\n";
    } else if (step == "exit") {
      return std::atoi(operand().c_str());
    } else {
      std::cerr << "print_command: unknown step " << step << "\n";
      return 2;
    }
  }
  return 0;
}
