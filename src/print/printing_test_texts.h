// Texts and paper for the print-way tests and the print fuzz targets: a copy file as the merge
// writes it, made-up lines, and what a printer makes of the recorded bytes. Nothing here needs
// the test framework.
#ifndef XJ_PRINT_PRINTING_TEST_TEXTS_H_
#define XJ_PRINT_PRINTING_TEST_TEXTS_H_

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace xj

#endif  // XJ_PRINT_PRINTING_TEST_TEXTS_H_
