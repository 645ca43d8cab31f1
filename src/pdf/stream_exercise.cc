// The emulator run over arbitrary bytes, drawing each sheet into a small image.
#include "pdf/stream_exercise.h"

#include <cairo.h>

#include <cmath>
#include <string>

namespace xj {

namespace {

/// Draws every sheet into one image surface, over and over.
class DrawingSink : public PageSink {
 public:
  DrawingSink(PageRenderer* renderer, const Paper& paper) : renderer_(renderer) {
    const double scale = kExerciseDpi / kPointsPerInch;
    // Without a renderer no surface is made, and TakePage goes by surface_ staying null. The pixel
    // sizes are rounded up so that a sheet's last fraction of a pixel still fits.
    if (renderer_ != nullptr) {
      surface_ = cairo_image_surface_create(
          CAIRO_FORMAT_A8, static_cast<int>(std::ceil(SheetWidthPoints(paper) * scale)),
          static_cast<int>(std::ceil(SheetHeightPoints(paper) * scale)));
    }
  }
  ~DrawingSink() override {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }
  DrawingSink(const DrawingSink&) = delete;
  DrawingSink& operator=(const DrawingSink&) = delete;

  bool TakePage(const PageGrid& page) override {
    // With no renderer the sheet is accepted undrawn, and renderer_ is not touched.
    if (surface_ == nullptr) return true;
    cairo_t* cr = cairo_create(surface_);
    const double scale = kExerciseDpi / kPointsPerInch;
    cairo_scale(cr, scale, scale);
    renderer_->Draw(cr, page);
    // A cairo context keeps its first error, so one look after the drawing also catches a surface
    // that could not be made. The status must be read before the context is destroyed.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) error_ = "drawing failed";
    return ok;
  }
  std::string error() const override { return error_; }

 private:
  PageRenderer* renderer_;
  cairo_surface_t* surface_ = nullptr;
  std::string error_;
};

}  // namespace

ExerciseResult ExerciseStream(const uint8_t* data, size_t size, const Paper& paper,
                              PageRenderer* renderer) {
  // The sink is declared before the printer that is given it, so it is destroyed after it.
  DrawingSink sink(renderer, paper);
  LinePrinter printer(paper, sink);
  printer.Feed(data, size);
  printer.Finish();
  return {printer.status(), printer.pagesDone()};
}

}  // namespace xj
