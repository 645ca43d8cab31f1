// Throughput of the two byte streams a run is made of, in bytes per second: the data-record
// reader taking every field of a 10 MB data file from the host file system, and the printer
// driver printing a 1 MB text with control codes line by line. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/merge_messages.h"
#include "merge/run_files.h"
#include "merge/testing/scripted_merge_ui.h"
#include "platform/gb2312.h"
#include "platform/host_dos.h"
#include "printer/printer_driver.h"

namespace xj {
namespace {

constexpr size_t kDataFileBytes = 10 * 1024 * 1024;
constexpr size_t kPrintTextBytes = 1024 * 1024;

/// Records of six fields, two of them quoted with commas inside, some with GB2312 pairs.
std::string DataFile(size_t bytes) {
  std::string d;
  for (int i = 0; d.size() < bytes; ++i) {
    d += "\xD5\xC5\xCE\xB0" + std::to_string(i) + ",'\xB1\xB1\xBE\xA9, No. " +
         std::to_string(i % 97) + "',Beijing,'" + std::to_string(i % 999) +
         " Road, Unit 3',100080,2027-01-08\r\n";
  }
  return d;
}

/// A data file in a folder of its own, removed at the end.
class DataFolder {
 public:
  explicit DataFolder(const std::string& contents) {
    char tmpl[] = "/tmp/xj-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ + "/DATA.DAT", std::ios::binary) << contents;
  }
  ~DataFolder() { std::filesystem::remove_all(dir_); }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

void BM_DataReaderFields(benchmark::State& state) {
  const std::string data = DataFile(kDataFileBytes);
  DataFolder folder(data);
  Gb2312 gb;
  HostDos dos(folder.dir(), gb);
  ScriptedMergeUi ui(gb);
  ui.enterAtMessages = true;
  RunFiles files(dos);
  MergeMessages messages(ui, files);
  BlockIo io(messages);
  DataReader reader(io, messages);
  files.OpenData("DATA.DAT");
  VariableValue value;
  int64_t fields = 0;
  int64_t bytes_read = 0;
  for (auto _ : state) {
    io.StartDataInput();
    for (;;) {
      // The data has run out when a record after the end leaves the reader where it was (the
      // last field, cut by the end, is read again by every record after it).
      size_t block = io.dataFirstBlock();
      size_t pos = io.dataPos();
      reader.StartRecord();
      while (!reader.recordEnded()) {
        reader.TakeNextField(value);
        ++fields;
      }
      if (io.dataEof() && block == io.dataFirstBlock() && pos == io.dataPos()) break;
    }
    benchmark::DoNotOptimize(value);
    // Only the blocks that have numbers can be read: the file may be longer.
    bytes_read += static_cast<int64_t>((io.dataFirstBlock() - 1) * kBlockSize + io.dataPos());
  }
  files.End(RunEnd::kEndOfRun);
  state.SetBytesProcessed(bytes_read);
  state.counters["fields"] = static_cast<double>(fields / state.iterations());
  state.counters["file_bytes"] = static_cast<double>(data.size());
  state.counters["bytes_read"] = static_cast<double>(bytes_read / state.iterations());
}
BENCHMARK(BM_DataReaderFields)->Unit(benchmark::kMillisecond);

/// A printer port that is always ready and only counts what it is sent.
class CountingPrinterPort : public PrinterPort {
 public:
  void Send(uint8_t) override { ++sent; }
  uint8_t Status() override { return printer_status::kReady; }
  int64_t sent = 0;
};

/// Lines of text with GB2312 pairs, tabs and every attribute code (heading re-strike, re-strike,
/// underline, strike-through, subscript, superscript), each ended by CR LF.
std::string PrintText(size_t bytes) {
  const std::string lines[] = {
      "\xD7\xF0\xBE\xB4\xB5\xC4 \xFF\x03Mr. Wang\xFF\x03, the meeting\tstarts at 9:00.\r\n",
      "\xFF\x01\xBB\xE1\xD2\xE9\xB5\xD8\xB5\xE3\xFF\x01: Hall B, H\xFF\x05"
      "2\xFF\x05O and x\xFF\x06"
      "2\xFF\x06.\r\n",
      "Plain line with nothing but text, from column one to the end of it.\r\n",
      "\tIndented \xFF\x04struck\xFF\x04 words and \xFF\x02re-struck\xFF\x02 ones.\r\n",
  };
  std::string t;
  for (int i = 0; t.size() < bytes; ++i) t += lines[i % 4];
  return t;
}

void BM_PrinterDriverText(benchmark::State& state) {
  const std::string text = PrintText(kPrintTextBytes);
  CountingPrinterPort port;
  PrinterDriver driver(port);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (auto _ : state) {
    driver.BeginDocument();
    // One block a line, up to and with its carriage return, as the print module hands them.
    size_t start = 0;
    while (start < text.size()) {
      size_t cr = text.find('\r', start);
      size_t end = cr == std::string::npos ? text.size() : cr + 1;
      driver.PrintBlock(bytes + start, static_cast<uint16_t>(end - start));
      start = end;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["printer_bytes"] = static_cast<double>(port.sent / state.iterations());
}
BENCHMARK(BM_PrinterDriverText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xj

BENCHMARK_MAIN();
