// The machine the print module works on: the screen and keyboard, the disk the copies are read
// from, the printer driver and the port behind it, and what the program does while it waits
// for the printer.
#ifndef XJ_PRINT_PRINT_DEVICES_H_
#define XJ_PRINT_PRINT_DEVICES_H_

#include "printer/printer_io.h"

namespace xj {

class Console;
class Dos;
class PrinterDriver;
class PrinterPort;

/// The devices of the print module; they must outlive it.
struct PrintDevices {
  Console& console;       ///< The screen and keyboard.
  Dos& dos;               ///< The disk with the copy files and the parameter file.
  PrinterDriver& driver;  ///< The printer driver the text goes through.
  PrinterPort& port;      ///< The port behind the driver, for its status and the print job.
};

/// What the program does while the print module waits for the printer.
struct PrinterWaits {
  /// Called between two status reads while the printer-not-ready message waits.
  PrinterIdle idle;
  /// Called while the printer is still taking a copy.
  PrinterIdle pause;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_DEVICES_H_
