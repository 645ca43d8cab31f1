// The keyboard that hands the printed bytes on before a key wait.
#include "host/flushing_keyboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/script_keyboard.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

// Reads in binary mode so that \r\n comes back as it was written. A file that cannot be opened
// gives an empty string, just as an empty file does, so the checks for "" below hold whether or
// not the printer file exists yet.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PrinterFlushingKeyboard, ThePrinterFileHoldsWhatWasPrintedWhenAKeyIsAwaited) {
  TempFolder folder("xj-flushing-keyboard-");
  ASSERT_TRUE(folder.ok());
  const std::string path = folder.Path(kDefaultPrinterTarget);
  {
    HostPrinterPort printer(path, nullptr);
    ScriptKeyboard script(std::vector<ScriptKey>{{keys::kEnter}, {keys::kEsc}});
    PrinterFlushingKeyboard keyboard(script, printer);
    for (char c : std::string("page one\r\n")) {
      ASSERT_EQ(printer.Status(), printer_status::kReady);
      printer.Send(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(FileText(path), "");
    EXPECT_EQ(keyboard.PeekKey(), std::nullopt) << "no key is waiting yet";
    EXPECT_EQ(FileText(path), "") << "a look at the keyboard hands nothing on";
    EXPECT_EQ(keyboard.ReadKey(), keys::kEnter);
    EXPECT_EQ(FileText(path), "page one\r\n");
    // The second wait adds just the new byte: the file grows from 10 bytes to 11, so a flush
    // neither repeats nor replaces what an earlier one handed on.
    printer.Send('2');
    EXPECT_EQ(keyboard.ReadKey(), keys::kEsc);
    EXPECT_EQ(FileText(path), "page one\r\n2");
  }
}

}  // namespace
}  // namespace xj
