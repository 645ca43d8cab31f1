// What the three print ways share: the copy reader, the line block, the printer wait, the byte
// last taken from the text and the stop flag, with the screen and printer services they all use.
#ifndef XJ_PRINT_PRINT_SHARED_H_
#define XJ_PRINT_PRINT_SHARED_H_

#include <cstdint>
#include <utility>

#include "console/console.h"
#include "platform/dos.h"
#include "platform/printer_port.h"
#include "print/copy_reader.h"
#include "print/line_block.h"
#include "print/printer_waiter.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "print/selected_modes.h"
#include "printer/printer_driver.h"

namespace xj {

/// The print ways' shared part of the print module's data.
class PrintShared {
 public:
  /// Everything given must outlive the shared part.
  PrintShared(Console& screen, Dos& dos, PrinterDriver& driver, PrinterPort& port,
              const ScreenLists& lists, const TextAttributes& attributes, PrinterIdle idle,
              PrinterIdle pause)
      : console(screen),
        reader(dos, screen),
        lineBlock(driver),
        wait(screen, port, lists, attributes, std::move(idle), std::move(pause)),
        port_(port),
        lists_(lists),
        attributes_(attributes) {
    lineBlock.set_stop_check([this](uint8_t status) { return wait.WhilePrinting(status); });
  }
  PrintShared(const PrintShared&) = delete;
  PrintShared& operator=(const PrintShared&) = delete;

  /// `WaitForPrinter`: clears the stop flag, waits, and returns the flag. A retry that began a
  /// new print job here loses nothing of this copy, which has not started.
  bool WaitForPrinter() {
    lineBlock.ClearStop();
    stopRequested = wait.WaitForPrinter() == WaitEnd::kStop;
    return stopRequested;
  }
  /// `PollStopKey`: true, with the stop flag set, when Ctrl-C was pressed, here or while the
  /// driver waited for the printer, or when the copy has to be printed again from its start.
  bool PollStopKey() {
    if (lineBlock.stopped() || wait.PollStopKey()) stopRequested = true;
    return stopRequested;
  }
  /// True, with the stop flag set, when Ctrl-C was pressed while the driver waited for the
  /// printer, or the copy has to be printed again; looks at no key.
  bool DriverStopped() {
    if (lineBlock.stopped()) stopRequested = true;
    return stopRequested;
  }
  /// Clears rows 21 to 23 and shows the printing message on row 23.
  void ShowPrinting() {
    DrawScreenText(console, attributes_, lists_.BlankBars21To23());
    DrawScreenText(console, attributes_, lists_.Printing());
  }
  /// Draws one of the print module's lists.
  void Draw(const uint8_t* list) { DrawScreenText(console, attributes_, list); }
  /// The print module's lists.
  const ScreenLists& lists() const { return lists_; }
  /// `PrintDirect`: one byte straight to the printer port, past the driver and its wait.
  void PrintDirect(uint8_t b) { port_.Send(b); }

  Console& console;
  CopyReader reader;
  LineBlock lineBlock;
  PrinterWaiter wait;
  /// The byte last taken from the text by a print way; 0xFF means a prefix is pending.
  uint8_t previousByte = 0;
  /// Set by Ctrl-C at the printer wait or while printing, and when a copy cannot be read.
  bool stopRequested = false;
  /// The printer modes selected so far; the printer keeps them from one copy to the next.
  SelectedModes modes;

 private:
  PrinterPort& port_;
  const ScreenLists& lists_;
  const TextAttributes& attributes_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_SHARED_H_
