// The PDF document and the PNG pages, written one sheet at a time.
#include "pdf/page_files.h"

#include <cairo-pdf.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace xj {

// The width of three is a minimum: 7 gives -007.png and 1000 gives -1000.png, so plain name order
// holds only up to page 999.
std::string PngPageName(const std::string& prefix, int64_t number) {
  char digits[32];  // a '-', a sign and 19 digits at most, ".png"
  std::snprintf(digits, sizeof(digits), "-%03lld.png", static_cast<long long>(number));
  return prefix + digits;
}

PageFiles::PageFiles(PageRenderer& renderer, const PageLayout& layout, PageFileOptions options)
    : renderer_(renderer), layout_(layout), options_(std::move(options)) {
  if (options_.pdf != nullptr) {
    // Cairo keeps this pointer and calls WritePdf through it until the surface is finished, so the
    // object must stay at its address.
    pdf_surface_ = cairo_pdf_surface_create_for_stream(&PageFiles::WritePdf, this,
                                                       layout_.pageWidth, layout_.pageHeight);
    cairo_pdf_surface_set_metadata(pdf_surface_, CAIRO_PDF_METADATA_CREATOR, "xinjian-pdf");
    pdf_context_ = cairo_create(pdf_surface_);
  }
  if (!options_.pngPrefix.empty()) {
    // One image surface serves all PNG pages. With 72 points to the inch, 180 dpi gives a scale of
    // 2.5, and a page 595 points wide needs 1487.5 pixels, rounded up to 1488 so that the edge is
    // not cut off.
    const double scale = options_.pngDpi / kPointsPerInch;
    png_surface_ = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(layout_.pageWidth * scale)),
        static_cast<int>(std::ceil(layout_.pageHeight * scale)));
  }
}

// Close does nothing for the PDF the second time. If it has not run before, the last PDF bytes are
// written here, so the file must still be open.
PageFiles::~PageFiles() {
  Close();
  if (png_surface_ != nullptr) cairo_surface_destroy(png_surface_);
}

cairo_status_t PageFiles::WritePdf(void* closure, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<PageFiles*>(closure);
  // After one failed write nothing more goes to the file, so no later bytes follow a gap.
  if (self->pdf_write_failed_) return CAIRO_STATUS_WRITE_ERROR;
  if (std::fwrite(data, 1, length, self->options_.pdf) != length) {
    self->pdf_write_failed_ = true;
    // Read errno at once, before another library call can change it.
    self->pdf_write_error_ = std::strerror(errno);
    self->Check(CAIRO_STATUS_WRITE_ERROR, "cannot write the PDF");
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool PageFiles::Check(cairo_status_t status, const std::string& what) {
  if (status == CAIRO_STATUS_SUCCESS) return true;
  // The first failure is kept, as later ones tend to be its consequences. Once set, it makes
  // TakePage refuse every further sheet.
  if (error_.empty()) error_ = what + ": " + cairo_status_to_string(status);
  return false;
}

bool PageFiles::TakePage(const PageGrid& page) {
  if (!error_.empty()) return false;
  if (pdf_context_ != nullptr) {
    DrawOnPage(pdf_context_, page);
    cairo_show_page(pdf_context_);
    // The write callback's flag is tested besides the context's status, so a failed write refuses
    // the page whichever of the two shows it.
    if (!Check(cairo_status(pdf_context_),
               "cannot write the PDF page " + std::to_string(pages_ + 1)) ||
        pdf_write_failed_) {
      return false;
    }
  }
  if (png_surface_ != nullptr && !WritePng(page)) return false;
  // Counted only when every requested output has the page; until then the page in hand is pages_ +
  // 1.
  ++pages_;
  if (options_.progress) options_.progress(pages_);
  return true;
}

void PageFiles::DrawOnPage(cairo_t* cr, const PageGrid& page) {
  // The PDF context serves all pages, so without save and restore the shift and scale would pile
  // up from sheet to sheet. Shifting first keeps the origin in unscaled page points.
  cairo_save(cr);
  cairo_translate(cr, layout_.originX, layout_.originY);
  cairo_scale(cr, layout_.scale, layout_.scale);
  renderer_.Draw(cr, page);
  cairo_restore(cr);
}

bool PageFiles::WritePng(const PageGrid& page) {
  cairo_t* cr = cairo_create(png_surface_);
  // The surface still holds the previous sheet, so it is painted white all over before the new one
  // is drawn.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double scale = options_.pngDpi / kPointsPerInch;
  cairo_scale(cr, scale, scale);
  DrawOnPage(cr, page);
  // The status has to be taken before the context is destroyed.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  if (!Check(drawn, "cannot draw the PNG page " + std::to_string(pages_ + 1))) return false;
  cairo_surface_flush(png_surface_);
  const std::string name = PngPageName(options_.pngPrefix, pages_ + 1);
  return Check(cairo_surface_write_to_png(png_surface_, name.c_str()), "cannot write " + name);
}

bool PageFiles::Close() {
  if (pdf_surface_ != nullptr) {
    cairo_destroy(pdf_context_);
    pdf_context_ = nullptr;
    // Finishing sends the rest of the document through WritePdf, so the status is checked after it
    // and before the surface is released.
    cairo_surface_finish(pdf_surface_);
    Check(cairo_surface_status(pdf_surface_), "cannot write the PDF");
    cairo_surface_destroy(pdf_surface_);
    pdf_surface_ = nullptr;
  }
  return error_.empty();
}

}  // namespace xj
