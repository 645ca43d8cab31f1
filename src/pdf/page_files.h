// Writes the sheets of the emulated printer as they come: each one a page of one PDF document,
// and, when asked, also a PNG image of its own (PREFIX-001.png, PREFIX-002.png, ...), laid out on
// the page as a page layout says. Only the sheet being written is held.
#ifndef XJ_PDF_PAGE_FILES_H_
#define XJ_PDF_PAGE_FILES_H_

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>

#include "pdf/line_printer.h"
#include "pdf/page_layout.h"
#include "pdf/page_renderer.h"

namespace xj {

/// Where and how the pages are written.
struct PageFileOptions {
  /// The PDF output, open for writing; the caller closes it after `Close`. Null: no PDF.
  std::FILE* pdf = nullptr;
  /// Prefix of the PNG pages; empty: no PNG pages.
  std::string pngPrefix;
  /// Resolution of the PNG pages in dots per inch.
  double pngDpi = 180;
  /// Called after every page written with the number of pages so far.
  std::function<void(int64_t pages)> progress;
};

/// The name of the PNG file of page `number` (from 1): PREFIX-001.png.
std::string PngPageName(const std::string& prefix, int64_t number);

/// A page sink that writes every sheet to the PDF and the PNG pages.
class PageFiles : public PageSink {
 public:
  /// Draws sheets with `renderer`, which must outlive this object, on pages laid out as
  /// `layout` says.
  PageFiles(PageRenderer& renderer, const PageLayout& layout, PageFileOptions options);
  ~PageFiles() override;
  PageFiles(const PageFiles&) = delete;
  PageFiles& operator=(const PageFiles&) = delete;

  bool TakePage(const PageGrid& page) override;
  std::string error() const override { return error_; }

  /// Completes the PDF; returns false with `error` set when it could not be written whole.
  bool Close();
  /// Pages written.
  int64_t pages() const { return pages_; }
  /// Whether the PDF output took not every byte; `pdfWriteError` then tells why.
  bool pdfWriteFailed() const { return pdf_write_failed_; }
  const std::string& pdfWriteError() const { return pdf_write_error_; }

 private:
  /// Hands PDF bytes to the file; the cairo write callback.
  static cairo_status_t WritePdf(void* closure, const unsigned char* data, unsigned int length);
  bool WritePng(const PageGrid& page);
  /// Draws a sheet on `cr`, whose user space is the page in points.
  void DrawOnPage(cairo_t* cr, const PageGrid& page);
  /// Checks a cairo status after a step; false with `error` set for a failure.
  bool Check(cairo_status_t status, const std::string& what);

  PageRenderer& renderer_;
  PageLayout layout_;
  PageFileOptions options_;
  cairo_surface_t* pdf_surface_ = nullptr;
  cairo_t* pdf_context_ = nullptr;
  cairo_surface_t* png_surface_ = nullptr;
  /// Set by the PDF writer when the file takes no more bytes.
  bool pdf_write_failed_ = false;
  /// The system's reason for the failed write.
  std::string pdf_write_error_;
  int64_t pages_ = 0;
  std::string error_;
};

}  // namespace xj

#endif  // XJ_PDF_PAGE_FILES_H_
