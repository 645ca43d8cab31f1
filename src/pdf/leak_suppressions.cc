// The leak checker's list of leaks that are not the program's own: fontconfig keeps memory from
// reading its configuration that it never frees, and cairo keeps some from the fonts it embeds in
// a PDF (programs that write PDFs are built with XJ_WRITES_PDF). Only a build with the leak
// checker asks for this list.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
#ifdef XJ_WRITES_PDF
         "leak:libcairo.so\n"
#endif
      ;
}

// The list is not repeated on standard error at the end of every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
