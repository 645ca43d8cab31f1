// What the three print ways share: the copy reader, the line block, the printer wait, the byte
// last taken from the text, the printer modes and whether the copy has been stopped, with the
// screen and printer services they all use.
#ifndef XJ_PRINT_PRINT_SHARED_H_
#define XJ_PRINT_PRINT_SHARED_H_

#include <cstdint>
#include <utility>

#include "console/console.h"
#include "platform/printer_port.h"
#include "print/copy_reader.h"
#include "print/line_block.h"
#include "print/print_devices.h"
#include "print/printer_waiter.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "print/selected_modes.h"
#include "printer/printer_driver.h"

namespace xj {

/// The print ways' shared part of the print module's data. It alone decides whether the copy
/// being printed has been stopped: by Ctrl-C at a printer wait or while printing, when the copy
/// cannot be read, or when the copy has to be printed again from its start.
class PrintShared {
 public:
  /// Everything given must outlive the shared part.
  PrintShared(const PrintDevices& devices, const ScreenLists& lists,
              const TextAttributes& attributes, PrinterWaits waits);
  PrintShared(const PrintShared&) = delete;
  PrintShared& operator=(const PrintShared&) = delete;

  /// `WaitForPrinter`: starts a copy not stopped, waits, and tells whether the user stopped at
  /// the wait. A retry that began a new print job here loses nothing of this copy, which has not
  /// started.
  bool WaitForPrinter();
  /// `PollStopKey`: true once the copy is stopped; looks for Ctrl-C unless it is.
  bool PollStopKey();
  /// Starts a print job: the line block empty, no byte taken, the printer in its first mode.
  void StartJob();
  /// Whether a line has been handed to the driver since the job started.
  bool linesPrinted() const { return linesPrinted_; }
  /// Forgets what a stopped copy left unfinished: its line in the line block, and a control
  /// prefix still waiting for its code.
  void DropUnfinishedCopy();
  /// True once the copy is stopped; looks at no key.
  bool stopped() const { return stopped_; }
  /// Stops the copy, which cannot be read.
  void StopUnreadableCopy() { stopped_ = true; }

  /// Clears rows 21 to 23 and shows the printing message on row 23.
  void ShowPrinting();
  /// Draws one of the print module's lists.
  void Draw(const uint8_t* list) { DrawScreenText(console_, attributes_, list); }
  /// The print module's lists.
  const ScreenLists& lists() const { return lists_; }
  /// The attributes its lists are drawn in.
  const TextAttributes& attributes() const { return attributes_; }
  /// `PrintDirect`: one byte straight to the printer port, past the driver and its wait.
  void PrintDirect(uint8_t b) { port_.Send(b); }

  /// The screen and keyboard.
  Console& console() { return console_; }
  /// The reader of the copy being printed.
  CopyReader& reader() { return reader_; }
  /// The line being printed; its lines go to the driver until the copy is stopped.
  LineBlock& lineBlock() { return lineBlock_; }
  /// The line being printed.
  const LineBlock& lineBlock() const { return lineBlock_; }
  /// The printer wait, for the end of a copy and of the print job.
  PrinterWaiter& wait() { return wait_; }
  /// The printer wait.
  const PrinterWaiter& wait() const { return wait_; }

  /// The byte last taken from the text by a print way; the control prefix when its code is still
  /// to come. The next copy goes on from it.
  uint8_t previousByte() const { return previousByte_; }
  /// Takes `b` as the byte last taken from the text; returns the one before it.
  uint8_t TakeByte(uint8_t b) { return std::exchange(previousByte_, b); }
  /// The printer modes selected so far; the printer keeps them from one copy to the next.
  SelectedModes& modes() { return modes_; }
  /// The printer modes selected so far.
  const SelectedModes& modes() const { return modes_; }

 private:
  /// Hands one line of the line block to the driver, unless the copy is stopped: then the
  /// printer is still not ready, and every line would wait for it again.
  void PrintLine(const uint8_t* bytes, uint16_t count);

  Console& console_;
  PrinterDriver& driver_;
  PrinterPort& port_;
  const ScreenLists& lists_;
  const TextAttributes& attributes_;
  CopyReader reader_;
  LineBlock lineBlock_;
  PrinterWaiter wait_;
  /// What the driver asks while it waits for a ready printer in the middle of a line.
  PrinterCheck lineCheck_;
  uint8_t previousByte_ = 0;
  bool stopped_ = false;
  bool linesPrinted_ = false;
  SelectedModes modes_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_SHARED_H_
