// Measures xinjian-pdf on long print runs: a letter printed by page print with the default
// parameters for 1,000 copies (or the number given), one A4 page each, through the real printer
// driver; then the same letter with every plain line re-struck (bold). Reports pages per second,
// the PDF's size and the peak memory after a tenth of each run and at its end, which stay alike
// when pages are written one at a time, and how the bold run compares with the plain one: it
// must take less than twice the plain run's time (exit status 1 otherwise). Each run is measured
// twice, the plain and the bold one in turn, and the faster time counts. With a file name after
// the number it also writes the plain run's whole stream there, and with a second name the bold
// run's (`make bench` times xinjian-pdf on them).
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
#include "pdf/testing/test_streams.h"
#include "platform/gb2312.h"

namespace {

constexpr int kDefaultCopies = 1000;
/// How much longer than the plain run the bold run may take.
constexpr double kMostBoldTimeRatio = 2.0;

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

/// The letter with every line that has no codes of its own re-struck.
std::vector<std::string> BoldLetter(const std::vector<std::string>& plain) {
  constexpr char kRestrike[] = "\xFF\x02";
  std::vector<std::string> bold;
  for (const std::string& line : plain) {
    const bool restrike = !line.empty() && line.find('\xFF') == std::string::npos;
    bold.push_back(restrike ? kRestrike + line + kRestrike : line);
  }
  return bold;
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

/// What one run measured.
struct RunFigures {
  bool ok = false;
  double seconds = 0;
  int64_t pages = 0;
  long pdfBytes = 0;
};

/// Prints `copies` copies of a stream into a PDF on A4 pages and reports the figures under
/// `title`.
RunFigures MeasureRun(const char* title, const xj::Gb2312& gb, const std::string& family,
                      const std::string& copy_bytes, int copies) {
  RunFigures figures;
  std::FILE* pdf = std::tmpfile();
  if (pdf == nullptr) {
    std::perror("pdf_benchmark: tmpfile");
    return figures;
  }
  const long peak_before = PeakKilobytes();
  const auto start = std::chrono::steady_clock::now();
  {
    xj::PageRenderer renderer(gb, family);
    xj::PageFileOptions options;
    options.pdf = pdf;
    xj::PageFiles files(renderer, xj::FitLayout(xj::Paper{}, xj::kA4Paper), options);
    MeasuringFiles measuring(files, copies / 10 > 0 ? copies / 10 : 1);
    xj::LinePrinter printer(xj::Paper{}, measuring);
    for (int copy = 0; copy < copies; ++copy) {
      printer.Feed(reinterpret_cast<const uint8_t*>(copy_bytes.data()), copy_bytes.size());
    }
    printer.Finish();
    files.Close();
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (printer.status().outcome != xj::StreamOutcome::kOk || !files.error().empty()) {
      std::fprintf(stderr, "pdf_benchmark: %s%s\n", printer.status().message.c_str(),
                   files.error().c_str());
      std::fclose(pdf);
      return figures;
    }
    figures.pages = files.pages();
    figures.pdfBytes = std::ftell(pdf);
    std::printf("%s: %d copies, stream: %zu bytes, pages: %lld\n", title, copies,
                copy_bytes.size() * copies, static_cast<long long>(figures.pages));
    std::printf("  time: %.2f s, %.1f pages per second, PDF: %ld bytes\n", figures.seconds,
                figures.pages / figures.seconds, figures.pdfBytes);
    std::printf(
        "  peak memory: %ld KB before, %ld KB after a tenth of the pages, %ld KB at the end\n",
        peak_before, measuring.peak_at_tenth, PeakKilobytes());
  }
  std::fclose(pdf);
  figures.ok = true;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int copies = argc > 1 ? std::atoi(argv[1]) : kDefaultCopies;
  if (copies < 1) {
    std::fprintf(stderr, "usage: pdf_benchmark [COPIES [STREAM [BOLD_STREAM]]]\n");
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
  xj::PrintStream plain_copy;
  plain_copy.AddPagePrintCopy(lines);
  xj::PrintStream bold_copy;
  bold_copy.AddPagePrintCopy(BoldLetter(lines));
  for (int arg = 2; arg < argc && arg < 4; ++arg) {
    const std::string& bytes = arg == 2 ? plain_copy.bytes() : bold_copy.bytes();
    std::FILE* stream = std::fopen(argv[arg], "wb");
    bool written = stream != nullptr;
    for (int copy = 0; written && copy < copies; ++copy) {
      written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    }
    if (stream == nullptr || std::fclose(stream) != 0 || !written) {
      std::perror(argv[arg]);
      return 1;
    }
  }
  RunFigures plain;
  RunFigures bold;
  for (int round = 0; round < 2; ++round) {
    const RunFigures plain_run = MeasureRun("plain letter", gb, family, plain_copy.bytes(), copies);
    const RunFigures bold_run = MeasureRun("bold letter", gb, family, bold_copy.bytes(), copies);
    if (!plain_run.ok || !bold_run.ok) return 1;
    if (round == 0 || plain_run.seconds < plain.seconds) plain = plain_run;
    if (round == 0 || bold_run.seconds < bold.seconds) bold = bold_run;
  }
  const double time_ratio = bold.seconds / plain.seconds;
  std::printf("bold against plain: %.2f times the time (at most %.1f), %.2f times the PDF size\n",
              time_ratio, kMostBoldTimeRatio,
              static_cast<double>(bold.pdfBytes) / static_cast<double>(plain.pdfBytes));
  return time_ratio <= kMostBoldTimeRatio ? 0 : 1;
}
