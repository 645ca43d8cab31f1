// The program wired onto a stand-in PC: the console services, the printer driver, the print
// module and the merge application, run until the program exits.
#ifndef XJ_HOST_PROGRAM_H_
#define XJ_HOST_PROGRAM_H_

#include <memory>

#include "app/merge_app.h"
#include "console/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/video.h"
#include "print/print_module.h"
#include "printer/printer_driver.h"

namespace xj {

/// The devices of the stand-in PC that the program runs on.
struct Machine {
  Video& video;
  Keyboard& keyboard;
  Dos& dos;
  PrinterPort& printer;
  /// Asked between two status reads while the printer-not-ready message waits.
  PrinterIdle printerIdle;
  /// Asked between two status reads of a printer that is busy, and while it takes a copy: a
  /// pause that gives up the processor.
  PrinterIdle printerPause;
  /// Takes what the program tells on standard error when it ends.
  EndNote note;
};

/// The whole program, created once at start-up.
class Program {
 public:
  explicit Program(const Machine& machine);
  /// Runs the program until it exits; returns how it ended. The one place of the program that
  /// catches `ProgramExit`.
  ProgramExit Run();

 private:
  Console console_;
  PrinterDriver driver_;
  PrintModule print_;
  MergeApp app_;
};

}  // namespace xj

#endif  // XJ_HOST_PROGRAM_H_
