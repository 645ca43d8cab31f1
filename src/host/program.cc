// Wiring of the program's subsystems.
#include "host/program.h"

namespace xj {

// Members are built in the order the class declares them, so console_ and driver_ exist before
// print_ takes them, and print_ before app_.
Program::Program(const Machine& machine)
    : console_(machine.video, machine.keyboard),
      driver_(machine.printer, machine.printerPause),
      print_(console_, machine.dos, driver_, {machine.printerIdle, machine.printerPause}),
      app_(console_, machine.dos, print_, machine.note) {}

ProgramExit Program::Run() {
  try {
    app_.RunMerge();
  } catch (const ProgramExit& exit) {
    return exit;
  }
}

}  // namespace xj
