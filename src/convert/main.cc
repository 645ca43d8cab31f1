// xinjian-convert: converts between UTF-8 text and the program's GB2312 files.
#include <iostream>
#include <string>
#include <vector>

#include "convert/command_line.h"
#include "platform/command_options.h"

int main(int argc, char** argv) {
  // The files go through standard input and output byte for byte, CR and LF as they are.
  xj::UseBinaryStandardStreams();
  std::vector<std::string> args = xj::CommandArguments(argc, argv);
  return xj::RunConvertCommand(args, std::cin, std::cout, std::cerr);
}
