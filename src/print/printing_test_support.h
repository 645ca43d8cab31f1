// What the print-way tests share: a stand-in PC with a copy file on the in-memory disk, scripted
// keys, the cell screen and a recording printer behind the real printer driver; and a sheet of
// paper that shows what a printer makes of the recorded bytes.
#ifndef XJ_PRINT_PRINTING_TEST_SUPPORT_H_
#define XJ_PRINT_PRINTING_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"
#include "platform/printer_port.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"
#include "platform/video.h"
#include "print/printing.h"
#include "print/screen_lists.h"
#include "printer/printer_driver.h"

namespace xj {

inline std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
/// `s` padded with spaces to `width`.
inline std::string Pad(std::string s, int width) {
  s.resize(std::max<size_t>(s.size(), static_cast<size_t>(width)), ' ');
  return s;
}
/// Text lines "L1" to "Ln", each ended by CR LF.
inline std::string NumberedLines(int n, int first = 1) {
  std::string text;
  for (int i = first; i < first + n; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}
/// Number of line feeds in a printer stream: the lines the paper moved.
inline int LineFeeds(std::string_view printed) {
  return static_cast<int>(std::count(printed.begin(), printed.end(), '\n'));
}

/// The paper after a printer stream: a line feed moves to the next line, a carriage return to
/// column 0, and every other byte is struck at the head's column and moves it on; a space strikes
/// nothing, so lines printed over each other show both. Trailing spaces are trimmed.
inline std::vector<std::string> Paper(std::string_view printed) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (char c : printed) {
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (c == '\r') {
      column = 0;
      continue;
    }
    std::string& line = lines.back();
    if (line.size() <= column) line.resize(column + 1, ' ');
    if (c != ' ') line[column] = c;
    ++column;
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

/// A disk whose reads can be made to fail, counting the reads asked for.
class FlakyDos : public MemoryDos {
 public:
  DosResult Read(uint16_t handle, std::span<uint8_t> buffer) override {
    ++reads;
    if (failuresLeft > 0) {
      --failuresLeft;
      return {false, dos_error::kAccessDenied};
    }
    return MemoryDos::Read(handle, buffer);
  }
  /// Reads still to fail (a large number: every read fails).
  int failuresLeft = 0;
  int reads = 0;
};

/// A stand-in PC with the print ways on it.
class PrintingTest : public testing::Test {
 protected:
  /// The copy file of a text as the merge writes it: whole 128-byte blocks, at least 128 bytes
  /// 0x1A after the text.
  static std::string CopyFile(std::string_view text) {
    std::string file(text);
    file.append(128, '\x1A');
    file.resize((file.size() + 127) / 128 * 128, '\x1A');
    return file;
  }

  /// Puts the copy file of `text` on the disk under `name` and opens it.
  uint16_t OpenCopy(std::string_view text, const std::string& name = "LETTER.001") {
    dos_.AddFile(name, CopyFile(text));
    DosResult opened = dos_.Open(name, 2);
    EXPECT_TRUE(opened.ok);
    return opened.value;
  }

  /// Prints `text` as one copy in the way of `choice`; returns the stop flag.
  bool PrintText(uint16_t choice, std::string_view text) {
    const uint16_t handle = OpenCopy(text);
    const bool stopped = printing_.PrintCopy(choice, handle);
    dos_.Close(handle);
    return stopped;
  }

  /// Adds keys from a key script.
  void Keys(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }

  /// Text given as UTF-8 in GB2312 bytes.
  std::string Gb(std::string_view utf8) const {
    std::string bytes;
    EXPECT_TRUE(gb_.FromUtf8(utf8, &bytes));
    return bytes;
  }

  std::string Row(int row) const { return RowToUtf8(video_, row, gb_); }
  const std::string& Printed() const { return port_.sent; }
  std::string Pending() const {
    std::span<const uint8_t> bytes = printing_.pendingLineBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  Gb2312 gb_;
  FlakyDos dos_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  RecordingPrinterPort port_;
  PrinterDriver driver_{port_};
  ScreenLists lists_;
  TextAttributes attributes_;
  PrintParameters parameters_;
  uint16_t foldWidth_ = 30;
  Printing printing_{console_, dos_, driver_, port_, parameters_, lists_, attributes_, foldWidth_};
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTING_TEST_SUPPORT_H_
