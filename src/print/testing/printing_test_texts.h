// Texts and paper for the print-way tests and the print fuzz targets: a copy file as the merge
// writes it, made-up lines, and what a printer makes of the recorded bytes. Nothing here needs
// the test framework.
#ifndef XJ_PRINT_TESTING_PRINTING_TEST_TEXTS_H_
#define XJ_PRINT_TESTING_PRINTING_TEST_TEXTS_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/printer_protocol.h"

namespace xj {

/// The copy file of a text as the merge writes it: whole 128-byte blocks, at least 128 bytes
/// 0x1A after the text.
inline std::string CopyFileOf(std::string_view text) {
  std::string file(text);
  file.append(128, '\x1A');
  file.resize((file.size() + 127) / 128 * 128, '\x1A');
  return file;
}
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

/// The paper after a printer stream as the printer moves it, and what is struck on it.
struct PrintedPaper {
  /// Thirds of a line the paper has moved.
  int subLinesMoved = 0;
  /// Sub-line steps among them: each moves the paper a third of a line.
  int subLineSteps = 0;
  /// What each third of a line shows: the bytes struck at their columns, trailing spaces trimmed.
  /// A paper line k is third 3k.
  std::vector<std::string> rows;
  /// Cells where a character was struck over a different one. The marks of the underline and
  /// strike-through passes, 0x5F and 0x2D, are struck over characters and count not.
  int overstrikes = 0;
  /// Whether the paper has moved whole lines.
  bool WholeLines() const { return subLinesMoved % 3 == 0; }
  /// Lines the paper has moved.
  int LinesMoved() const { return subLinesMoved / 3; }
  /// What paper line `line` (from 0) shows.
  std::string Line(int line) const {
    const size_t row = static_cast<size_t>(line) * 3;
    return row < rows.size() ? rows[row] : std::string();
  }
};

/// What a printer makes of a stream: a carriage return takes the head to column 0; a line feed
/// moves the paper one line, or two when the line was printed in a two-line printer mode (one
/// was in force at the line's start or selected on it), and the column stays; ESC 'I' and a
/// letter select a printer mode, the sub-line step ESC '%' '5' NUL LF moves the paper a third of
/// a line, and ESC with any other byte does nothing. Every other byte from 0x21 up is struck at
/// the head's column and moves the head on, a space moves it without a strike, and the other
/// control bytes do nothing. `mode` is the mode the printer is in at the start.
inline PrintedPaper PrintOnPaper(std::string_view printed, uint8_t mode = 'A') {
  auto twoLines = [](uint8_t letter) {
    for (const PrinterMode& m : kPrinterModeTable) {
      if (m.letter == letter) return m.lines == 2;
    }
    return false;
  };
  PrintedPaper paper;
  int row = 0;
  size_t column = 0;
  bool lineDouble = twoLines(mode);
  auto strike = [&](uint8_t b) {
    if (paper.rows.size() <= static_cast<size_t>(row)) paper.rows.resize(row + 1);
    std::string& cells = paper.rows[row];
    if (cells.size() <= column) cells.resize(column + 1, ' ');
    const auto held = static_cast<uint8_t>(cells[column]);
    const bool mark = b == '_' || b == '-';
    if (held != ' ' && held != b && !mark && held != '_' && held != '-') ++paper.overstrikes;
    if (!mark || held == ' ') cells[column] = static_cast<char>(b);
  };
  for (size_t i = 0; i < printed.size(); ++i) {
    const auto b = static_cast<uint8_t>(printed[i]);
    if (b == 0x1B && i + 1 < printed.size()) {
      const auto command = static_cast<uint8_t>(printed[++i]);
      if (command == 'I' && i + 1 < printed.size()) {
        mode = static_cast<uint8_t>(printed[++i]);
        lineDouble = lineDouble || twoLines(mode);
      } else if (command == '%' && printed.substr(i + 1, 3) == std::string_view("5\0\n", 3)) {
        i += 3;
        ++row;
        ++paper.subLinesMoved;
        ++paper.subLineSteps;
      }
    } else if (b == '\n') {
      const int step = lineDouble ? 6 : 3;
      row += step;
      paper.subLinesMoved += step;
      lineDouble = twoLines(mode);
    } else if (b == '\r') {
      column = 0;
    } else if (b == ' ') {
      ++column;
    } else if (b > ' ') {
      strike(b);
      ++column;
    }
  }
  for (std::string& cells : paper.rows) cells.erase(cells.find_last_not_of(' ') + 1);
  return paper;
}

}  // namespace xj

#endif  // XJ_PRINT_TESTING_PRINTING_TEST_TEXTS_H_
