// Measures xinjian-pdf on a long print run: a letter printed by page print with the default
// parameters for 1,000 copies (or the number given), one page each, through the real printer
// driver; reports pages per second and the peak memory after a tenth of the run and at its end,
// which stay alike when pages are written one at a time. With a file name after the number it
// also writes the stream of one copy there.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/cjk_font.h"
#include "pdf/line_printer.h"
#include "pdf/page_files.h"
#include "pdf/page_layout.h"
#include "pdf/page_renderer.h"
#include "pdf/test_streams.h"
#include "platform/gb2312.h"

namespace {

constexpr int kDefaultCopies = 1000;

/// The letter, in UTF-8, with codes after the prefix: heading re-strike (\x01), re-strike (\x02),
/// underline (\x03), strike-through (\x04), and the printer modes C (\x0B, double height) and A
/// (\x08).
const char* const kLetter[] = {
    "\xFF\x0B                                邀  请  函\xFF\x08",
    "",
    "\xFF\x01尊敬的王先生：\xFF\x01",
    "",
    "    感谢您多年来对本公司的支持。兹定于二零二七年一月十五日（周五）",
    "上午\xFF\x04九时\xFF\x04十时在本市人民路一百二十八号会议中心举行年度客户联谊会，敬请光临。",
    "",
    "    会议议程：",
    "      1. 总经理致辞",
    "      2. \xFF\x03新产品介绍\xFF\x03与现场演示",
    "      3. 客户代表发言，午餐",
    "",
    "    请于一月十日前回复，以便安排座位。联系电话：(010) 6543-2100。",
    "",
    "                                              此致",
    "                                                  敬礼！",
    "",
    "                                              \xFF\x02华信贸易有限公司\xFF\x02",
    "                                              二零二六年十二月二十三日",
};

/// Converts a UTF-8 line to GB2312, passing the control codes (the prefix and its code) as they
/// are; false when GB2312 lacks a character.
bool ToPrintText(const xj::Gb2312& gb, std::string_view line, std::string* out) {
  constexpr char kPrefix = '\xFF';
  while (!line.empty()) {
    if (line[0] == kPrefix && line.size() >= 2) {
      out->append(line.substr(0, 2));
      line.remove_prefix(2);
      continue;
    }
    const size_t end = line.find(kPrefix);
    std::string text;
    if (!gb.FromUtf8(line.substr(0, end), &text)) return false;
    *out += text;
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return true;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/// A page sink that writes the pages and notes the peak memory once a tenth of them is done.
class MeasuringFiles : public xj::PageSink {
 public:
  MeasuringFiles(xj::PageFiles& files, int64_t tenth) : files_(files), tenth_(tenth) {}
  bool TakePage(const xj::PageGrid& page) override {
    const bool ok = files_.TakePage(page);
    if (files_.pages() == tenth_) peak_at_tenth = PeakKilobytes();
    return ok;
  }
  std::string error() const override { return files_.error(); }

  long peak_at_tenth = 0;

 private:
  xj::PageFiles& files_;
  int64_t tenth_;
};

}  // namespace

int main(int argc, char** argv) {
  const int copies = argc > 1 ? std::atoi(argv[1]) : kDefaultCopies;
  if (copies < 1) {
    std::fprintf(stderr, "usage: pdf_benchmark [COPIES [STREAM]]\n");
    return 2;
  }
  const xj::Gb2312 gb;
  std::string error;
  const std::string family = xj::FindCjkFontFamily("", &error);
  if (!gb.ok() || family.empty()) {
    std::fprintf(stderr, "pdf_benchmark: %s\n", gb.ok() ? error.c_str() : "no GB2312 in iconv");
    return 1;
  }
  std::vector<std::string> lines;
  for (const char* line : kLetter) {
    std::string bytes;
    if (!ToPrintText(gb, line, &bytes)) {
      std::fprintf(stderr, "pdf_benchmark: the letter has a character GB2312 lacks: %s\n", line);
      return 1;
    }
    lines.push_back(bytes);
  }
  // Every copy is numbered from page 1, so the stream of one copy stands for all of them.
  xj::PrintStream one_copy;
  one_copy.AddPagePrintCopy(lines);
  const std::string& copy_bytes = one_copy.bytes();
  if (argc > 2) {
    std::FILE* stream = std::fopen(argv[2], "wb");
    if (stream == nullptr ||
        std::fwrite(copy_bytes.data(), 1, copy_bytes.size(), stream) != copy_bytes.size()) {
      std::perror(argv[2]);
      return 1;
    }
    std::fclose(stream);
  }

  std::FILE* pdf = std::tmpfile();
  if (pdf == nullptr) {
    std::perror("pdf_benchmark: tmpfile");
    return 1;
  }
  const long peak_before = PeakKilobytes();
  const auto start = std::chrono::steady_clock::now();
  {
    xj::PageRenderer renderer(gb, family);
    xj::PageFileOptions options;
    options.pdf = pdf;
    xj::PageFiles files(renderer, xj::SheetLayout(xj::Paper{}), options);
    MeasuringFiles measuring(files, copies / 10 > 0 ? copies / 10 : 1);
    xj::LinePrinter printer(xj::Paper{}, measuring);
    for (int copy = 0; copy < copies; ++copy) {
      printer.Feed(reinterpret_cast<const uint8_t*>(copy_bytes.data()), copy_bytes.size());
    }
    printer.Finish();
    files.Close();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (printer.status().outcome != xj::StreamOutcome::kOk || !files.error().empty()) {
      std::fprintf(stderr, "pdf_benchmark: %s%s\n", printer.status().message.c_str(),
                   files.error().c_str());
      return 1;
    }
    std::printf("copies: %d, stream: %zu bytes, pages: %lld\n", copies, copy_bytes.size() * copies,
                static_cast<long long>(files.pages()));
    std::printf("time: %.2f s, %.1f pages per second, PDF: %ld bytes\n", seconds,
                files.pages() / seconds, std::ftell(pdf));
    std::printf(
        "peak memory: %ld KB before, %ld KB after a tenth of the pages, %ld KB at the end\n",
        peak_before, measuring.peak_at_tenth, PeakKilobytes());
  }
  std::fclose(pdf);
  return 0;
}
