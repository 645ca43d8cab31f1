// xinjian-convert: converts between UTF-8 text and the program's GB2312 files.
#include <iostream>
#include <string>
#include <vector>

#include "convert/command_line.h"
#include "platform/command_options.h"
#include "platform/console_text.h"

int main(int argc, char** argv) {
  // The files go through standard input and output byte for byte, CR and LF as they are.
  xj::UseBinaryStandardStreams();
  // Messages and "-" output in the console's own characters where they go to the console; a
  // file or a pipe gets the bytes.
  xj::ConsoleText console_text;
  std::vector<std::string> args = xj::CommandArguments(argc, argv);
  return xj::RunConvertCommand(args, std::cin, std::cout, std::cerr);
}
