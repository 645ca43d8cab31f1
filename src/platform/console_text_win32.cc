// Standard output and error on Windows: where one is the console, a stream buffer of its own
// writes the UTF-8 that reaches it as wide characters with WriteConsoleW.
#include <windows.h>

#include <iostream>
#include <streambuf>

#include "platform/console_text.h"

namespace xj {

/// A stream buffer that writes to the console: UTF-8 in, wide characters out.
class ConsoleText::Buffer : public std::streambuf {
 public:
  Buffer(HANDLE console, std::ostream& stream) : console_(console), stream_(stream) {
    setp(bytes_, bytes_ + sizeof bytes_);
    previous_ = stream_.rdbuf(this);
  }
  ~Buffer() override {
    stream_.flush();
    std::u16string wide;
    pieces_.Finish(&wide);
    Write(wide);
    stream_.rdbuf(previous_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

 protected:
  int_type overflow(int_type ch) override {
    Flush();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    std::u16string wide;
    pieces_.Take(std::string_view(pbase(), static_cast<size_t>(pptr() - pbase())), &wide);
    Write(wide);
    setp(bytes_, bytes_ + sizeof bytes_);
  }
  void Write(const std::u16string& wide) {
    size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                         &written, nullptr) ||
          written == 0) {
        return;
      }
      done += written;
    }
  }

  HANDLE console_;
  std::ostream& stream_;
  std::streambuf* previous_ = nullptr;
  Utf8Pieces pieces_;
  char bytes_[4096];
};

namespace {

/// The handle of a standard stream when it is the console, else nothing.
HANDLE ConsoleOf(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

}  // namespace

ConsoleText::ConsoleText() {
  if (HANDLE out = ConsoleOf(STD_OUTPUT_HANDLE)) out_ = std::make_unique<Buffer>(out, std::cout);
  if (HANDLE err = ConsoleOf(STD_ERROR_HANDLE)) err_ = std::make_unique<Buffer>(err, std::cerr);
}

ConsoleText::~ConsoleText() = default;

}  // namespace xj
