// Text for the Windows console: standard output and standard error that are the console show the
// program's UTF-8 as its characters, written as wide characters (WriteConsoleW), since the
// console reads bytes in its own code page (437, 936 ...) and shows UTF-8 as other characters. A
// file or a pipe still gets the bytes as they are. Elsewhere nothing changes: a terminal takes
// UTF-8 itself.
#ifndef XJ_PLATFORM_CONSOLE_TEXT_H_
#define XJ_PLATFORM_CONSOLE_TEXT_H_

#include <memory>
#include <string>
#include <string_view>

namespace xj {

/// UTF-8 that comes in pieces, as a stream's buffer hands it on, turned into UTF-16: a
/// character cut between two pieces waits for the rest; a malformed byte becomes U+FFFD.
class Utf8Pieces {
 public:
  /// Appends to `out` the UTF-16 of `bytes` after what was held, holding an unfinished
  /// character at the end.
  void Take(std::string_view bytes, std::u16string* out);
  /// Appends what is still held (the bytes of an unfinished character, each as U+FFFD) and holds
  /// nothing.
  void Finish(std::u16string* out);

 private:
  char held_[4] = {};
  int held_count_ = 0;
};

/// While it lives, std::cout and std::cerr write to the console as wide characters where they
/// are the console (only on Windows); its end flushes them and puts their buffers back.
class ConsoleText {
 public:
  ConsoleText();
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

  /// The buffer of one standard stream that is the console.
  class Buffer;

 private:
  std::unique_ptr<Buffer> out_;
  std::unique_ptr<Buffer> err_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_CONSOLE_TEXT_H_
