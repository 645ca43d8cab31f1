// xinjian-convert: converts between UTF-8 text and the program's GB2312 files.
#include <iostream>
#include <string>
#include <vector>

#include "convert/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return xj::RunConvertCommand(args, std::cin, std::cout, std::cerr);
}
