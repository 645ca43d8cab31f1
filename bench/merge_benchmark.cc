// Benchmarks of the merge: whole runs of the program through the in-process headless host, and
// the line-break search on its own. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <string>

#include "host/headless_session.h"
#include "text/line_break.h"

namespace xj {
namespace {

// A letter of about 4 KB with kind-1 and kind-3 variables and a re-flowed paragraph.
std::string Letter() {
  std::string m = "@1 NAME,CITY\r\n@3 SENDER,\xD0\xC5\xBC\xFE\xB4\xA6\xC0\xED\r\n^NAME^:\r\n@R\r\n";
  for (int i = 0; i < 40; ++i) {
    m += "\x81\x40\x81\x40The meeting in ^CITY^ is on Monday\x82\x4B \xB0\xA1\xB0\xA2\xB0\xA3 ";
    m += i == 39 ? "end.\r\n" : "more\r\r\n";
  }
  for (int i = 0; i < 20; ++i) m += "Plain line " + std::to_string(i) + " from ^SENDER^.\r\n";
  return m + "\x1A";
}

std::string Addresses(int records) {
  std::string d;
  for (int i = 0; i < records; ++i)
    d += "Name" + std::to_string(i) + ",'City, " + std::to_string(i) + "'\r\n";
  return d;
}

void BM_MergeCopies(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const std::string letter = Letter();
  const std::string data = Addresses(copies);
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessSession s;
    s.WriteFile("LETTER.TXT", letter);
    s.WriteFile("DATA.DAT", data);
    state.ResumeTiming();
    s.Run("LETTER.TXT<Enter>yDATA.DAT<Enter>" + std::to_string(copies) + "<Enter>a");
  }
  state.SetItemsProcessed(state.iterations() * copies);
  state.SetLabel("copies");
}
BENCHMARK(BM_MergeCopies)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FindLineBreak(benchmark::State& state) {
  std::string text;
  while (text.size() < 200) text += "The quick \xB0\xA1\xB0\xA2 brown\x82\x4B fox ";
  std::array<uint8_t, 512> buffer{};
  for (auto _ : state) {
    std::copy(text.begin(), text.end(), buffer.begin());
    LineBreak br = FindLineBreak(buffer.data(), static_cast<int>(text.size()) - 1, 46);
    benchmark::DoNotOptimize(br);
  }
}
BENCHMARK(BM_FindLineBreak);

}  // namespace
}  // namespace xj

BENCHMARK_MAIN();
