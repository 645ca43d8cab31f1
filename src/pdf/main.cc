// xinjian-pdf: prints a captured printer stream of xinjian into a PDF.
#include <iostream>
#include <string>
#include <vector>

#include "pdf/pdf_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return xj::RunPdfCommand(args, std::cout, std::cerr);
}
