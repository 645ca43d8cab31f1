// The chunked conversion loop and the wording of diagnostics.
#include "convert/stream_converter.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

#include "platform/gb2312.h"

namespace xj {

std::string FormatDiagnostic(std::string_view file, const Diagnostic& d) {
  std::string text(file);
  if (d.line > 0) {
    text += ':' + std::to_string(d.line);
    if (d.column > 0) text += ':' + std::to_string(d.column);
  }
  text += ": ";
  if (d.offset >= 0) text += "byte offset " + std::to_string(d.offset) + ": ";
  text += d.message;
  return text;
}

std::string DescribeCharacter(char32_t cp) {
  char code[16];
  std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(cp));
  // Control characters, the byte-order mark and private-use characters have no dependable visible
  // form, so they are shown by code alone: U+001A, but 'A' (U+0041).
  bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xFEFF ||
                 (cp >= 0xE000 && cp <= 0xF8FF);
  if (control) return code;
  std::string text = "'";
  AppendUtf8(&text, cp);
  return text + "' (" + code + ")";
}

bool ConvertStream(StreamConverter& converter, std::istream& in, std::ostream& out,
                   size_t chunk_size, Diagnostic* error) {
  // A chunk size of 0 becomes 1; an empty buffer would end the loop before any input was read.
  std::vector<char> buffer(chunk_size > 0 ? chunk_size : 1);
  auto drain = [&]() {
    std::string& produced = converter.output();
    if (!produced.empty())
      out.write(produced.data(), static_cast<std::streamsize>(produced.size()));
    produced.clear();
    return static_cast<bool>(out);
  };
  auto write_failed = [&]() {
    *error = Diagnostic{"writing the output failed"};
    return false;
  };
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the fail bit, yet its bytes count, so gcount
    // decides and not the stream's state.
    std::streamsize got = in.gcount();
    if (got > 0) {
      if (!converter.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)))) {
        *error = converter.error();
        return false;
      }
      if (!drain()) return write_failed();
    }
    if (in.bad()) {
      *error = Diagnostic{"reading the input failed"};
      return false;
    }
    // Stopping at zero bytes as well keeps a stream that failed without reaching its end from
    // looping forever.
    if (in.eof() || got == 0) break;
  }
  // Runs for empty input too. Finish can still add output, such as an end mark, hence the second
  // drain.
  if (!converter.Finish()) {
    *error = converter.error();
    return false;
  }
  if (!drain()) return write_failed();
  // Brings out write errors still hidden in the stream's buffer before success is reported.
  out.flush();
  if (!out) return write_failed();
  return true;
}

}  // namespace xj
