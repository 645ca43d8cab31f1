// xinjian-pdf: prints a captured printer stream of xinjian into a PDF.
#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "pdf/paper_size.h"
#include "pdf/pdf_command.h"

namespace {

/// The paper of the user's locale (LC_PAPER). Only the paper category is taken from the
/// environment: numbers in the PDF stay in the C locale's form.
xj::PaperSize UserLocalePaper() {
  const char* name = std::setlocale(LC_PAPER, "");
  // glibc gives the sizes in millimetres as the value of the pointer.
  const auto width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  return xj::LocalePaperSize(name != nullptr ? name : "", width, height);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return xj::RunPdfCommand(args, UserLocalePaper(), std::cout, std::cerr);
}
