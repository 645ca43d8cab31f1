// libFuzzer target: arbitrary bytes as a printer stream, through the printer and the drawing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
  xj::ExerciseStream(data, size, xj::Paper{}, renderer.get());
  return 0;
}
