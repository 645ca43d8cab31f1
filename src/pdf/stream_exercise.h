// Runs arbitrary bytes through the whole emulator, for the fuzz target and the robustness tests:
// the printer takes the stream, and every sheet is drawn into a small image.
#ifndef XJ_PDF_STREAM_EXERCISE_H_
#define XJ_PDF_STREAM_EXERCISE_H_

#include <cstddef>
#include <cstdint>

#include "pdf/line_printer.h"
#include "pdf/page_renderer.h"
#include "pdf/paper.h"

namespace xj {

/// Resolution of the images the sheets are drawn into.
constexpr double kExerciseDpi = 12;

/// What became of the bytes.
struct ExerciseResult {
  StreamStatus status;
  int64_t pages = 0;
};

/// Prints `size` bytes on sheets of `paper` and draws every sheet with `renderer` (none: the
/// sheets are only counted).
ExerciseResult ExerciseStream(const uint8_t* data, size_t size, const Paper& paper,
                              PageRenderer* renderer);

}  // namespace xj

#endif  // XJ_PDF_STREAM_EXERCISE_H_
