// libFuzzer target: arbitrary bytes as a printer stream, through the line-printer emulator and
// the drawing of every sheet. Whatever the bytes, the emulator stops at a byte of the stream (or
// at its end), always hands over at least one sheet, and drawing a sheet never fails.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "pdf/cjk_font.h"
#include "pdf/page_renderer.h"
#include "pdf/stream_exercise.h"
#include "platform/gb2312.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The font look-up and the glyph shapes are made once for the whole fuzzing run.
  static const xj::Gb2312 gb;
  static const std::unique_ptr<xj::PageRenderer> renderer = [] {
    std::string error;
    const std::string family = xj::FindCjkFontFamily("", &error);
    return family.empty() ? nullptr : std::make_unique<xj::PageRenderer>(gb, family);
  }();
  const xj::ExerciseResult result = xj::ExerciseStream(data, size, xj::Paper{}, renderer.get());
  XJ_FUZZ_CHECK(result.status.outcome != xj::StreamOutcome::kOutputFailed);
  XJ_FUZZ_CHECK(result.status.offset <= size);
  XJ_FUZZ_CHECK(result.pages >= 1);
  return 0;
}
