// Benchmarks of the three print ways: 1,000 copies of a 2 KB letter printed into a printer file
// (and into a port that only counts bytes, to show the print ways' own cost), with the heap
// allocations counted while the copies are printed. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "console/console.h"
#include "platform/keyboard.h"
#include "platform/printer_target.h"
#include "platform/script_keyboard.h"
#include "platform/video.h"
#include "print/console_print_ui.h"
#include "print/printing.h"
#include "print/screen_lists.h"
#include "printer/printer_driver.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace xj {
namespace {

constexpr int kCopies = 1000;

/// A copy file as the merge writes it: a letter of about 2 KB with Chinese text, an underlined
/// word and a soft line end, padded with 0x1A to whole 128-byte blocks.
std::string CopyFileOfALetter() {
  std::string text = "\xD7\xF0\xBE\xB4\xB5\xC4 Mr. Wang:\r\n\r\n";
  while (text.size() < 2000) {
    text += "\t\xD0\xC5\xBC\xFE\xB4\xA6\xC0\xED The meeting is on \xFF\x03Monday\xFF\x03 at ten,";
    text += text.size() % 3 == 0 ? "\r\r\n" : " in the small hall.\r\n";
  }
  text.append(128, '\x1A');
  text.resize((text.size() + 127) / 128 * 128, '\x1A');
  return text;
}

/// A printer that is always ready and only counts what it is sent.
class CountingPort : public PrinterPort {
 public:
  void Send(uint8_t) override { ++sent; }
  uint8_t Status() override { return printer_status::kReady; }
  long sent = 0;
};

/// A disk that holds the one copy file and only reads it, allocating nothing.
class CopyFileDos : public Dos {
 public:
  explicit CopyFileDos(std::string file) : file_(std::move(file)) {}
  DosResult Create(std::string_view, uint16_t) override { return {false, 5}; }
  DosResult CreateNew(std::string_view, uint16_t) override { return {false, 5}; }
  DosResult Open(std::string_view, uint8_t) override { return {true, kHandle}; }
  DosResult Close(uint16_t) override { return {true, 0}; }
  DosResult Read(uint16_t, std::span<uint8_t> buffer) override {
    const size_t n =
        position_ >= file_.size() ? 0 : std::min(buffer.size(), file_.size() - position_);
    std::copy_n(file_.data() + position_, n, buffer.data());
    position_ += n;
    return {true, static_cast<uint16_t>(n)};
  }
  DosResult Write(uint16_t, std::span<const uint8_t>) override { return {false, 5}; }
  DosResult Seek(uint16_t, uint32_t offset) override {
    position_ = offset;
    return {true, 0};
  }
  DosResult Delete(std::string_view) override { return {false, 5}; }
  DosResult Rename(std::string_view, std::string_view) override { return {false, 5}; }
  [[noreturn]] void Terminate(int code) override { EndProgram({code}); }
  std::string Identify(std::string_view) override { return {}; }

 private:
  static constexpr uint16_t kHandle = 5;
  std::string file_;
  size_t position_ = 0;
};

// state.range(0): 1 prints into a printer file, 0 into a port that only counts the bytes.
void PrintCopies(benchmark::State& state, PrintWay way) {
  const bool toFile = state.range(0) != 0;
  const std::string path = "/tmp/xj-print-benchmark-" + std::to_string(getpid()) + ".prn";
  CopyFileDos dos(CopyFileOfALetter());
  CellVideo video;
  ScriptKeyboard keyboard;
  Console console(video, keyboard);
  ScreenLists lists;
  ConsolePrintUi ui(console, lists);
  PrintParameters parameters;
  long printed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    std::optional<HostPrinterPort> file;
    CountingPort counter;
    PrinterPort* port = &counter;
    if (toFile) port = &file.emplace(path, PrinterReport{});
    PrinterDriver driver(*port);
    Printing printing(dos, driver, ui, parameters);
    // Page print asks for its page range at every copy: all pages.
    if (way == PrintWay::kPage) {
      for (int i = 0; i < kCopies; ++i) keyboard.AppendWords({keys::kEnter, keys::kEnter});
    }
    allocations = 0;
    state.ResumeTiming();
    counting = true;
    for (int i = 0; i < kCopies; ++i) printing.PrintCopy({way}, {5, i + 1 == kCopies});
    counting = false;
    state.PauseTiming();
    if (file && !file->Finish()) {
      state.SkipWithError(file->log().c_str());
      return;
    }
    file.reset();
    if (!toFile) printed = counter.sent;
    FILE* f = toFile ? std::fopen(path.c_str(), "rb") : nullptr;
    if (f != nullptr) {
      std::fseek(f, 0, SEEK_END);
      printed = std::ftell(f);
      std::fclose(f);
    }
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kCopies);
  state.counters["printer_bytes_per_copy"] = static_cast<double>(printed) / kCopies;
  state.counters["allocations_per_copy"] = static_cast<double>(allocations.load()) / kCopies;
}

void BM_GeneralPrint(benchmark::State& state) { PrintCopies(state, PrintWay::kGeneral); }
void BM_PagePrint(benchmark::State& state) { PrintCopies(state, PrintWay::kPage); }
void BM_FoldPrint(benchmark::State& state) { PrintCopies(state, PrintWay::kFold); }
BENCHMARK(BM_GeneralPrint)->ArgName("file")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePrint)->ArgName("file")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldPrint)->ArgName("file")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xj

BENCHMARK_MAIN();
