// Argument parsing and the run of xinjian-pdf: stream in, sheets out, messages on standard error.
#include "pdf/pdf_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "pdf/cjk_font.h"
#include "pdf/line_printer.h"
#include "pdf/page_files.h"
#include "pdf/page_layout.h"
#include "pdf/page_renderer.h"
#include "pdf/paper.h"
#include "platform/command_options.h"
#include "platform/gb2312.h"
#include "platform/user_char_table.h"

namespace xj {

namespace {

// Runs the whole xinjian-pdf command, from the argument strings to a finished PDF and an exit
// status. The arguments are first turned into one set of options; the font, the GB2312 converter
// and the input are then checked before the output is opened, because opening it empties it. After
// that, bytes read from the input go to the line printer, which hands finished pages to the page
// files, which draw them with the renderer and write to the output. At the end these are closed in
// the same direction, and the failures they recorded are weighed in a fixed order to choose the
// one error message.
constexpr char kProgram[] = "xinjian-pdf";
constexpr char kStandardStream[] = "-";
/// The --paper value for pages the size of the sheet.
constexpr char kSheetPaper[] = "sheet";
constexpr int kMinDpi = 18;
constexpr int kMaxDpi = 1200;
constexpr size_t kReadChunk = 64 * 1024;

constexpr char kUsage[] =
    "Usage: xinjian-pdf [options] STREAM OUT.pdf\n"
    "Prints a captured printer stream of xinjian on an emulated line printer and writes its\n"
    "sheets as the pages of one PDF. STREAM '-' reads standard input, OUT.pdf '-' writes to\n"
    "standard output; as a printer target: xinjian --printer '|xinjian-pdf - letters.pdf'.\n"
    "\n"
    "Options:\n"
    "  --paper SIZE    paper of the pages: a4, letter, WIDTHxHEIGHT in millimetres, or sheet\n"
    "                  for pages the size of the sheet (default: the locale's paper, LC_PAPER,\n"
    "                  or letter where the locale names none)\n"
    "  --lines N       lines from the top of one sheet to the next (default 66, 61 with --fold)\n"
    "  --columns N     columns across a sheet (default 80)\n"
    "  --fold LETTER   paper for fold print of width A, B, C or D: 80, 132, 100 or 172 columns\n"
    "                  and sheets of 61 lines\n"
    "  --png PREFIX    also write every page as an image: PREFIX-001.png, PREFIX-002.png, ...\n"
    "  --dpi N         resolution of the PNG pages (default 180)\n"
    "  --font FAMILY   font family with Chinese characters (default: found through fontconfig)\n"
    "  --chars FILE    the office's character table: a code of the user-defined rows 0xAA to\n"
    "                  0xAF that it names prints as that character in the font, others in\n"
    "                  the pattern the stream gave them (FS '2'). Default: the file that\n"
    "                  XINJIAN_CHARS names, ~/.config/xinjian/chars.txt, /etc/xinjian/chars.txt\n"
    "  --quiet         no progress lines on standard error\n"
    "  -h, --help      this text\n"
    "  --version       the version and the licence\n"
    "\n"
    "Sheets are 10 columns and 6 lines to the inch. On the paper, the sheet's lines and\n"
    "columns are shrunk where needed to fit inside a quarter inch from every edge, with their\n"
    "proportions kept, on a landscape page where that prints them larger. Printer modes ESC\n"
    "'I' C, D, G, H, K, L, O and P print double height, and a line printed in one of them\n"
    "takes two lines of paper; the modes A, B, E, F, I, J, M and N print at normal height.\n"
    "\n"
    "Exit status: 0 done; 1 a bad stream (the pages before the fault are written) or a file\n"
    "that cannot be read or written; 2 bad usage.\n";

/// What the command line asks for.
struct PdfOptions {
  // Starts with the defaults of Paper; --fold, then --lines and --columns, overwrite single fields
  // of it.
  Paper paper;
  /// The paper --paper names; unset: the locale's.
  bool paperGiven = false;
  // Holds a parsed size only when paperGiven is true.
  PaperSize paperSize;
  /// --paper sheet: pages the size of the sheet.
  bool sheetPages = false;
  std::string stream;
  std::string output;
  std::string pngPrefix;
  std::string font;
  std::string chars;
  int dpi = 180;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

/// Reads a whole number from `low` to `high`.
bool ParseNumber(const std::string& text, int low, int high, int* value) {
  // The whole text must be digits with at most a leading minus: from_chars takes no leading blank
  // or plus sign, and a rest after the number, as in "80x", fails the comparison with the end.
  // Empty text and numbers too large for an int come back as errors. A number outside the range
  // has already been stored when false is returned, so the value is of use only after true.
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && rest == end && *value >= low && *value <= high;
}

bool ParseArgs(const std::vector<std::string>& args, PdfOptions* options, std::string* error) {
  CommandOptions command;
  std::string paper, lines, columns, fold, dpi;
  bool paper_given = false, lines_given = false, columns_given = false, fold_given = false,
       dpi_given = false, png_given = false;
  command.Flag("-h,--help", &options->help);
  command.Flag("--version", &options->version);
  command.Flag("--quiet", &options->quiet);
  command.Value("--paper", &paper, &paper_given);
  command.Value("--lines", &lines, &lines_given);
  command.Value("--columns", &columns, &columns_given);
  command.Value("--fold", &fold, &fold_given);
  command.Value("--png", &options->pngPrefix, &png_given);
  command.Value("--dpi", &dpi, &dpi_given);
  command.Value("--font", &options->font);
  command.Value("--chars", &options->chars);
  std::vector<std::string> operands;
  if (!command.Parse(args, &operands, error)) return false;
  if (options->help || options->version) return true;
  // Wraps ParseNumber with the message for a bad value, for example "--lines needs a number from 1
  // to 255, not '0'".
  auto number = [&](const char* name, const std::string& text, int low, int high, int* target) {
    if (ParseNumber(text, low, high, target)) return true;
    *error = std::string(name) + " needs a number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not '" + text + "'";
    return false;
  };
  if (paper_given) {
    // The word sheet is compared here, exactly as spelled, before the text is tried as a paper
    // size. At most one of the two flags becomes true; without --paper both stay false and the
    // locale's paper applies.
    options->sheetPages = paper == kSheetPaper;
    options->paperGiven = !options->sheetPages;
    if (options->paperGiven && !ParsePaperSize(paper, &options->paperSize)) {
      *error = "--paper needs a4, letter, sheet or WIDTHxHEIGHT in millimetres (each side " +
               std::to_string(static_cast<int>(kMinPaperMillimetres)) + " to " +
               std::to_string(static_cast<int>(kMaxPaperMillimetres)) + "), not '" + paper + "'";
      return false;
    }
  }
  if (fold_given) {
    // An empty value or one longer than a letter counts as 0 columns, the same answer as for a
    // letter that names no fold paper.
    const int fold_columns = fold.size() == 1 ? FoldPaperColumns(fold[0]) : 0;
    if (fold_columns == 0) {
      *error = "--fold needs a fold width letter A, B, C or D, not '" + fold + "'";
      return false;
    }
    options->paper.columns = fold_columns;
    // A fold-print sheet is 61 lines long, unless --lines says otherwise.
    options->paper.lines = kFoldPaperLines;
  }
  // Comes after the fold block, which sets both fields; moved before it, an explicit --lines or
  // --columns would be lost.
  if (lines_given &&
      !number("--lines", lines, kMinPaperLines, kMaxPaperLines, &options->paper.lines)) {
    return false;
  }
  if (columns_given &&
      !number("--columns", columns, kMinPaperColumns, kMaxPaperColumns, &options->paper.columns)) {
    return false;
  }
  if (dpi_given && !number("--dpi", dpi, kMinDpi, kMaxDpi, &options->dpi)) return false;
  // Only the prefix is passed on, not whether the option was given, so an empty one would look
  // like no --png at all.
  if (png_given && options->pngPrefix.empty()) {
    *error = "--png needs a file name prefix";
    return false;
  }
  // Checked last, so a bad option value is reported before a missing operand.
  if (operands.size() != 2) {
    *error = "needs a STREAM and an OUT.pdf";
    return false;
  }
  options->stream = operands[0];
  options->output = operands[1];
  return true;
}

/// A file named on the command line, or a standard stream for '-'; closed at the end.
class NamedFile {
 public:
  // A failed fopen leaves get() null with the reason in errno, which the caller has to check
  // before using the file.
  NamedFile(const std::string& name, const char* mode, std::FILE* standard)
      : label_(name == kStandardStream ? (standard == stdin ? "standard input" : "standard output")
                                       : name),
        owned_(name != kStandardStream) {
    file_ = owned_ ? std::fopen(name.c_str(), mode) : standard;
  }
  // Covers the early returns; after an explicit Close it does nothing, and a failure found here
  // goes unreported.
  ~NamedFile() { Close(); }
  // A copy would close the same file a second time.
  NamedFile(const NamedFile&) = delete;
  NamedFile& operator=(const NamedFile&) = delete;

  std::FILE* get() const { return file_; }
  const std::string& label() const { return label_; }
  /// Closes the file (a standard stream is flushed); returns false when it failed, or when a
  /// write to it failed before.
  bool Close() {
    // True for a file that never opened and for one already closed, so only the first Close can
    // report a failure.
    if (file_ == nullptr) return true;
    // Asked before fclose, after which the stream may no longer be touched. The closing itself can
    // fail too, since it writes out what is still buffered.
    const bool written = std::ferror(file_) == 0;
    const bool ok = owned_ ? std::fclose(file_) == 0 : std::fflush(file_) == 0;
    file_ = nullptr;
    return written && ok;
  }
  /// Whether the name is a file of its own, not a standard stream.
  bool owned() const { return owned_; }

 private:
  std::string label_;
  bool owned_;
  std::FILE* file_ = nullptr;
};

std::string ErrnoText() { return std::strerror(errno); }

std::string PagesText(int64_t pages) {
  return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

}  // namespace

// Everything that can be refused without harm is refused before the output is opened: with a
// missing font or an unreadable stream, an existing OUT.pdf keeps its content.
int RunPdfCommand(const std::vector<std::string>& args, const PaperSize& locale_paper,
                  std::ostream& out, std::ostream& err) {
  PdfOptions options;
  std::string error;
  if (!ParseArgs(args, &options, &error)) {
    err << UsageMessage(kProgram, error);
    return kPdfExitUsage;
  }
  if (options.help) {
    out << kUsage;
    return kPdfExitOk;
  }
  if (options.version) {
    out << VersionText(kProgram);
    return kPdfExitOk;
  }
  const std::string family = FindCjkFontFamily(options.font, &error);
  if (family.empty()) {
    err << kProgram << ": " << error << "\n";
    return kPdfExitFailed;
  }
  const Gb2312 gb;
  if (!gb.ok()) {
    err << kProgram << ": the system's iconv cannot convert GB2312\n";
    return kPdfExitFailed;
  }
  NamedFile input(options.stream, "rb", stdin);
  struct stat input_status {};
  // On Linux a folder can be opened for reading and fails only when read. It is turned into a
  // failed open here, so the next check reports it as "Is a directory".
  if (input.get() != nullptr && fstat(fileno(input.get()), &input_status) == 0 &&
      S_ISDIR(input_status.st_mode)) {
    input.Close();
    // Set after Close, which may change errno itself.
    errno = EISDIR;
  }
  if (input.get() == nullptr) {
    err << kProgram << ": cannot read " << input.label() << ": " << ErrnoText() << "\n";
    return kPdfExitFailed;
  }
  // Opening the output empties it: a stream named as its own output would be lost unread.
  struct stat output_status {};
  // Device and inode are compared instead of names, so "./in.prn", a link, or standard input
  // redirected from the same file are recognised too. Only regular files count, so a device may
  // serve as both ends.
  if (options.output != kStandardStream && stat(options.output.c_str(), &output_status) == 0 &&
      S_ISREG(output_status.st_mode) && output_status.st_dev == input_status.st_dev &&
      output_status.st_ino == input_status.st_ino) {
    err << kProgram << ": cannot write " << options.output << ": it is the stream itself\n";
    return kPdfExitFailed;
  }
  NamedFile output(options.output, "wb", stdout);
  if (output.get() == nullptr) {
    err << kProgram << ": cannot write " << output.label() << ": " << ErrnoText() << "\n";
    return kPdfExitFailed;
  }

  // The character table: one named on the command line must be there; the usual one need not.
  UserCharTable table(gb);
  const std::string table_file =
      ChooseUserCharFile(HostUserCharPlaces(options.chars), UserCharFileExists);
  // Load also succeeds when the file does not exist, which is why a table named with --chars needs
  // the exists() test further down. A faulty table stops the run only if it was named there; one
  // found in the usual places costs a warning.
  if (!table.Load(table_file, &error)) {
    if (!options.chars.empty()) {
      err << kProgram << ": " << error << "\n";
      return kPdfExitFailed;
    }
    err << kProgram << ": warning: " << error << "; the user-defined characters print in the "
        << "stream's patterns\n";
    table.Load("", &error);
  } else if (!options.chars.empty() && !table.exists()) {
    err << kProgram << ": cannot read the character table " << options.chars << "\n";
    return kPdfExitFailed;
  }
  PageRenderer renderer(gb, family);
  PageFileOptions file_options;
  file_options.pdf = output.get();
  file_options.pngPrefix = options.pngPrefix;
  file_options.pngDpi = options.dpi;
  if (!options.quiet) {
    file_options.progress = [&err](int64_t pages) {
      // A run of 250 pages reports at 100 and at 200, and not at its end.
      if (pages % kProgressEveryPages == 0) {
        err << kProgram << ": " << PagesText(pages) << " done" << std::endl;
      }
    };
  }
  // Sheet pages take their size from lines and columns: 61 lines of 12 points make a page 732
  // points high. Otherwise the sheet is fitted to the paper and may turn it: --fold B on letter
  // gives 792 by 612.
  const PageLayout layout =
      options.sheetPages
          ? SheetLayout(options.paper)
          : FitLayout(options.paper, options.paperGiven ? options.paperSize : locale_paper);
  PageFiles files(renderer, layout, file_options);
  LinePrinter printer(options.paper, files);
  // The renderer needs the patterns the printer collects from the stream, while the printer
  // reaches the renderer through the page files. The link can therefore be made only once all
  // three exist, and it must be in place before the first byte is fed.
  renderer.SetUserChars(&table.chars(), &printer.patterns());

  // The bytes are taken as they arrive, so that a stream through a pipe is printed while the
  // program that sends it is still running.
  std::array<uint8_t, kReadChunk> chunk;
  std::string read_error;
  const int fd = fileno(input.get());
  for (;;) {
    // Reads from the descriptor, past the buffer of the FILE, and returns with whatever a pipe has
    // ready. Nothing may be read through the FILE as well, or those bytes would be missing here.
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read_error = ErrnoText();
    // Ends at the end of the input, at a read error, or when the printer refuses more; the
    // printer's status tells why it refused.
    if (got <= 0 || !printer.Feed(chunk.data(), static_cast<size_t>(got))) break;
  }
  const bool read_failed = !read_error.empty();
  // Runs after a failed read or a bad stream too, so that the pages printed so far still become a
  // complete PDF. The order is fixed: the printer may hand over a last page, the page files
  // complete the PDF, and only then may the output be closed.
  printer.Finish();
  const bool files_ok = files.Close();
  const bool output_closed = output.Close();
  // Kept now, because the messages written below may change errno.
  const std::string close_error = output_closed ? std::string() : ErrnoText();

  // Only a warning: "abcdef" with --columns 4 reports 2 characters and still exits with status 0.
  if (printer.strikesOffPaper() > 0) {
    const int64_t off = printer.strikesOffPaper();
    err << kProgram << ": warning: " << off << (off == 1 ? " character" : " characters")
        << " fell right of column " << options.paper.columns << " and " << (off == 1 ? "is" : "are")
        << " not on the pages (see --columns and --fold)\n";
  }
  const StreamStatus& status = printer.status();
  // Tested first, because a failed PDF write can also show up as a failed output in the printer's
  // status, and this is the one case where the PDF is removed.
  if (files.pdfWriteFailed() || !output_closed) {
    // A PDF cut short is no document: it is not left behind.
    err << kProgram << ": cannot write " << output.label() << ": "
        << (files.pdfWriteFailed() ? files.pdfWriteError() : close_error) << "\n";
    struct stat written {};
    // Only a regular file is removed; a device such as /dev/full, or standard output, is left
    // alone.
    if (output.owned() && stat(options.output.c_str(), &written) == 0 && S_ISREG(written.st_mode)) {
      std::remove(options.output.c_str());
    }
    return kPdfExitFailed;
  }
  // What remains here are failures other than writing the PDF, so the PDF stays. The printer's
  // message is used if it was stopped by them, otherwise that of the page files.
  if (status.outcome == StreamOutcome::kOutputFailed || !files_ok) {
    err << kProgram << ": "
        << (status.outcome == StreamOutcome::kOutputFailed ? status.message : files.error())
        << "\n";
    return kPdfExitFailed;
  }
  // Goes before the bad stream check: a stream cut short by a read error can end inside a printer
  // command, and that would be only a consequence.
  if (read_failed) {
    err << kProgram << ": cannot read " << input.label() << ": " << read_error << "; "
        << output.label() << " holds the " << PagesText(files.pages()) << " read before\n";
    return kPdfExitFailed;
  }
  if (status.outcome == StreamOutcome::kBadStream) {
    // The offset counts from 0: in "a\fb\fc" followed by ESC 'X' it is 6, the byte after ESC, and
    // 3 pages are kept.
    err << kProgram << ": bad stream at byte offset " << status.offset << ": " << status.message
        << "; " << output.label() << " holds the " << PagesText(files.pages()) << " before it\n";
    return kPdfExitFailed;
  }
  return kPdfExitOk;
}

}  // namespace xj
