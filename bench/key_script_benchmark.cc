// Benchmarks of the key-script parser: the time per token must stay the same from ten thousand
// to a million tokens, whether they stand on one line or one per line. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/gb2312.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

const Gb2312& Tables() {
  static const Gb2312 gb;
  return gb;
}

// `tokens` keys of a script, as `piece` repeated, with `separator` after each.
std::string Script(int tokens, std::string_view piece, std::string_view separator) {
  std::string script;
  script.reserve(static_cast<size_t>(tokens) * (piece.size() + separator.size()));
  for (int i = 0; i < tokens; ++i) {
    script += piece;
    script += separator;
  }
  return script;
}

// Parses `script`, which holds `tokens` keys, once per iteration.
void Parse(benchmark::State& state, const std::string& script, int64_t tokens) {
  for (auto _ : state) {
    std::vector<ScriptKey> keys;
    std::string error;
    bool ok = ParseKeyScript(script, Tables(), &keys, &error);
    if (!ok || keys.size() != static_cast<size_t>(tokens)) state.SkipWithError("wrong keys");
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * tokens);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}

// Special-key tokens all on one line: each '<' must find its '>' without looking further.
void BM_ParseEnterTokensOnOneLine(benchmark::State& state) {
  Parse(state, Script(static_cast<int>(state.range(0)), "<Enter>", ""), state.range(0));
}
BENCHMARK(BM_ParseEnterTokensOnOneLine)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The same tokens one per line.
void BM_ParseEnterTokensOnePerLine(benchmark::State& state) {
  Parse(state, Script(static_cast<int>(state.range(0)), "<Enter>", "\n"), state.range(0));
}
BENCHMARK(BM_ParseEnterTokensOnePerLine)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// Plain keys, ASCII and Chinese, on one line.
void BM_ParsePlainKeysOnOneLine(benchmark::State& state) {
  // "a" and a Chinese character (two keys) make three keys a piece.
  const int pieces = static_cast<int>(state.range(0) / 3);
  Parse(state, Script(pieces, "a\xE4\xBF\xA1", ""), static_cast<int64_t>(pieces) * 3);
}
BENCHMARK(BM_ParsePlainKeysOnOneLine)->Arg(30'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xj

BENCHMARK_MAIN();
