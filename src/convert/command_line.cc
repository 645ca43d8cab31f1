// Argument parsing, file handling and messages of xinjian-convert.
#include "convert/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "convert/csv_import.h"
#include "convert/master_check.h"
#include "convert/master_scan.h"
#include "convert/output_file.h"
#include "convert/paragraph_layout.h"
#include "convert/stream_converter.h"
#include "convert/to_gb.h"
#include "convert/to_utf8.h"
#include "convert/user_char_coder.h"
#include "platform/cjk_patterns.h"
#include "platform/command_options.h"
#include "platform/gb2312.h"
#include "platform/user_char_table.h"
#include "platform/utf16.h"

namespace xj {

namespace {

constexpr char kProgram[] = "xinjian-convert";
// Passed to ConvertStream as the size of a chunk, 65536 bytes.
constexpr size_t kChunkSize = 64 * 1024;
// Warnings beyond this number are counted but not printed one by one; Convert reports the
// remainder in a single line.
constexpr int kWarningsShown = 20;
constexpr char kStandardStream[] = "-";

constexpr char kUsage[] =
    "Usage: xinjian-convert to-gb (--master [--width N] | --data) [--no-new-chars] IN OUT\n"
    "       xinjian-convert to-gb --csv [--delimiter D] [--encoding E] [--header [--master "
    "LETTER]]\n"
    "                             [--no-new-chars] IN OUT\n"
    "       xinjian-convert to-utf8 [--master | --data] IN OUT\n"
    "       xinjian-convert check --master LETTER [--data DATA]\n"
    "       xinjian-convert chars [add CHARACTER...]\n"
    "       xinjian-convert -h | --help | --version\n"
    "\n"
    "Converts between UTF-8 text and the GB2312 files of xinjian.\n"
    "\n"
    "to-gb     UTF-8 (with or without byte-order mark) to the program's form: GB2312 with\n"
    "          the full-width symbols of GB2312 rows 1 and 3 in their codes 0x8140 to 0x829E,\n"
    "          CR LF line ends. One of the two kinds must be given:\n"
    "  --master  a master file: the lines of a paragraph after a re-flow mark (@R or @r at the\n"
    "            start of a line), up to the next empty line, the next re-flow mark or the end,\n"
    "            end with the soft CR CR LF, all but the last; the last line gets a line end if\n"
    "            it has none; the end mark 0x1A is appended. U+001A is refused.\n"
    "  --width N with --master: each paragraph after a re-flow mark is laid out in lines of\n"
    "            N bytes (indent and ^NAME^ markup counted), cut and justified as the program's\n"
    "            re-flow does, so that the program re-flows it to N columns.\n"
    "  --data    a data file: every line end becomes CR LF; no end mark is appended.\n"
    "          A CR CR LF in the input stays CR CR LF.\n"
    "  --csv     a spreadsheet's CSV file (RFC 4180) to a data file: one record per row,\n"
    "            fields quoted with apostrophes where they must be. --delimiter ';' or tab\n"
    "            for other separators. --header: the first row names the columns; with\n"
    "            --master LETTER (either form) the columns are those of LETTER's @1\n"
    "            variables, in the order LETTER declares them, whatever the case of their\n"
    "            letters. The file may be UTF-8 (with or without byte-order mark) or GBK /\n"
    "            GB18030 (Excel's \"CSV\" on a Chinese Windows), found by itself;\n"
    "  --encoding E  with --csv: the file's encoding, utf-8 or gbk (gb18030).\n"
    "          A character that GB2312 lacks gets its code of the user-defined rows 0xAA to\n"
    "          0xAF from the office's character table; a Chinese ideograph that is new is\n"
    "          added to it with its pattern from the font (\"added X as 0xAAA1\").\n"
    "  --no-new-chars  adds no character: one the table lacks stops the conversion.\n"
    "\n"
    "to-utf8   a master file, data file or copy file to UTF-8: symbol codes to their\n"
    "          full-width characters, 0x00 fillers and indents to spaces, CR LF to LF.\n"
    "  --master  the file ends at its first 0x1A; a soft line end becomes LF where to-gb\n"
    "            --master gives it back and stays CR CR LF elsewhere, so that converting back\n"
    "            gives the same file.\n"
    "  --data    CR CR LF (data, not a record end) stays CR CR LF.\n"
    "  (neither) any file, such as a copy file: soft line ends become LF as well.\n"
    "          Without --master only the 0x1A bytes at the very end of the file (end mark,\n"
    "          padding) are removed; any other 0x1A is kept. A code of the user-defined rows\n"
    "          becomes its character in the table; one without an entry becomes U+FFFD, with\n"
    "          a warning.\n"
    "\n"
    "check     reports, each with its line, what would make the program show a message:\n"
    "          references to names not declared before them, names over 40 bytes, carets\n"
    "          not closed on their line, values over 100 bytes, prompts over 78 bytes, and a\n"
    "          master or data file still in UTF-8. With --data it counts the records (one\n"
    "          copy each) and lists those whose number of fields differs from the master's\n"
    "          @1 variables, and warns of an end mark 0x1A after the last record, which the\n"
    "          program reads as one more record. Exit status 0 when nothing was found, 1\n"
    "          otherwise.\n"
    "\n"
    "chars     lists the office's character table: code, character, U+ number and\n"
    "          whether it has a dot pattern. chars add X... gives each character a code\n"
    "          (its pattern from the font, or none to draw by hand).\n"
    "  --chars FILE  (every command) the table to use. Without it: the file that\n"
    "          XINJIAN_CHARS names, else ~/.config/xinjian/chars.txt (XDG_CONFIG_HOME), else\n"
    "          /etc/xinjian/chars.txt (on Windows %AppData%\\xinjian\\chars.txt, then\n"
    "          %ProgramData%\\xinjian\\chars.txt); a first addition makes the per-user file.\n"
    "\n"
    "Print-control pairs 0xFF xx are written as U+E000 + xx and read back the same way.\n"
    "IN \"-\" reads the standard input, OUT \"-\" writes the standard output.\n"
    "OUT is written only when the whole input converts: the output goes to a temporary file\n"
    "in OUT's folder, which replaces OUT at the end; where OUT is a symbolic link, the file it\n"
    "points to is replaced. An OUT that is no regular file (a terminal, a device, a FIFO) is\n"
    "written in place.\n"
    "\n"
    "Exit status: 0 done, 1 the input cannot be converted or a file cannot be read or\n"
    "written, 2 bad usage.\n";

// kCsv is not a command word of its own: it is to-gb with --csv, split off because it takes other
// options and another converter.
enum class Action { kToGb, kToUtf8, kCsv, kCheck, kChars };

// The parsed command line. ParseArguments fills it and checks which options go together, so Check,
// Chars and Convert read it without testing those combinations again.
struct Command {
  Action action = Action::kToGb;
  // Stays empty for to-utf8 without --master or --data, which Convert turns into FileKind::kAny.
  // For to-gb an empty kind is bad usage, and with --csv it plays no part.
  std::optional<FileKind> kind;
  std::string in;
  std::string out;
  CsvOptions csv;
  std::string csv_master;  // --master LETTER of --csv
  int width = 0;           // --width of to-gb --master; 0 without
  std::string check_master;
  std::string check_data;
  std::string chars_file;          // --chars FILE; empty: the usual places
  bool no_new_chars = false;       // --no-new-chars
  std::vector<std::string> added;  // chars add: the characters, in UTF-8
};

// Whether an argument before "--" is `option`.
bool HasOption(const std::vector<std::string>& args, std::string_view option) {
  // Words after "--" are file names, so a file called "--csv" placed there does not switch to-gb
  // to the CSV conversion.
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == option) return true;
  }
  return false;
}

// The byte that --delimiter names: one ASCII character other than a quote or a line end, or
// "tab".
std::optional<char> ParseDelimiter(const std::string& text) {
  // The second spelling is a backslash followed by the letter t, two characters as typed in a
  // shell, not a tab byte. A real tab byte passes the one-character test further down.
  if (text == "tab" || text == "\\t") return '\t';
  if (text.size() != 1) return std::nullopt;
  char c = text[0];
  // The cast matters where char is signed: a byte such as 0xE4 would be negative there and slip
  // past the comparison with 0x80.
  if (c == '"' || c == '\r' || c == '\n' || static_cast<uint8_t>(c) >= 0x80) return std::nullopt;
  return c;
}

// The number that --width names, when it is a width the layout takes.
std::optional<int> ParseWidth(const std::string& text) {
  // Four digits at most keep the sum at 9999 or less, so it cannot overflow. Leading zeros count
  // as digits: "0080" gives 80, while "00080" is refused for its length.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int width = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    width = width * 10 + (c - '0');
  }
  // The limits are those of the layout, and both ends are allowed. Since 0 means "no --width" in
  // Command, a given width must never come out as 0; Convert and the check for --master both test
  // for more than 0.
  if (width < kMinLayoutWidth || width > kMaxLayoutWidth) return std::nullopt;
  return width;
}

// Reads the arguments into `*command`; returns an error text for bad usage, empty when fine.
std::string ParseArguments(const std::vector<std::string>& args, Command* command) {
  // Works in a fixed order: the command word picks the action, the action picks the options that
  // are offered, the options are parsed, and only then are values and combinations checked. The
  // first problem met is the one returned. No file is opened here.
  if (args.empty()) return "no command given";
  if (args[0] == "to-gb") {
    // The --csv flag has to be looked up before the real parse, because the set of options offered
    // below depends on it.
    command->action = HasOption(args, "--csv") ? Action::kCsv : Action::kToGb;
  } else if (args[0] == "to-utf8") {
    command->action = Action::kToUtf8;
  } else if (args[0] == "check") {
    command->action = Action::kCheck;
  } else if (args[0] == "chars") {
    command->action = Action::kChars;
  } else {
    return "unknown command '" + args[0] + "'";
  }
  const bool csv = command->action == Action::kCsv;
  const bool check = command->action == Action::kCheck;
  const bool chars = command->action == Action::kChars;
  // Each command knows its own options; any other is unknown to it.
  CommandOptions options;
  bool master = false;
  bool data = false;
  // Receives --csv, whose effect is already in the action. The flag must still be offered to the
  // parser, or it would be rejected as unknown.
  bool ignored = false;
  std::string delimiter;
  // The flags ending in _given tell an option with an empty value from one left out. With
  // --delimiter "" the text is empty either way, but only the flag makes ParseDelimiter run and
  // refuse it.
  bool delimiter_given = false;
  std::string width;
  bool width_given = false;
  std::string encoding;
  bool encoding_given = false;
  options.Value("--chars", &command->chars_file);
  if (command->action == Action::kToGb || csv)
    options.Flag("--no-new-chars", &command->no_new_chars);
  // The chars command has no options beyond --chars, which was offered above for every command.
  if (chars) {
  } else if (check) {
    options.Value("--master", &command->check_master);
    options.Value("--data", &command->check_data);
  } else if (csv) {
    options.Flag("--csv", &ignored);
    options.Flag("--header", &command->csv.header);
    // The same word means different things by command: with --csv and with check, --master takes
    // the name of a master file, while in the last branch it is a plain flag for the kind of file.
    options.Value("--master", &command->csv_master);
    options.Value("--delimiter", &delimiter, &delimiter_given);
    options.Value("--encoding", &encoding, &encoding_given);
  } else {
    options.Flag("--master", &master);
    options.Flag("--data", &data);
    if (command->action == Action::kToGb) options.Value("--width", &width, &width_given);
  }
  std::vector<std::string> files;
  std::string error;
  // The command word itself is skipped; args is known not to be empty here. Whatever is not an
  // option or its value ends up in files, in the order given.
  if (!options.Parse(std::vector<std::string>(args.begin() + 1, args.end()), &files, &error)) {
    return error;
  }
  if (encoding_given && !ParseCsvEncoding(encoding, &command->csv.encoding)) {
    return "--encoding needs utf-8 or gbk (gb18030), not '" + encoding + "'";
  }
  if (chars) {
    // No further words means listing the table. A bare "chars add" has to be an error, because
    // Chars tells listing from adding only by whether the list of additions is empty, and would
    // print the table instead.
    if (files.empty()) return "";
    if (files[0] != "add" || files.size() < 2) return "chars takes add and the characters to add";
    command->added.assign(files.begin() + 1, files.end());
    return "";
  }
  if (delimiter_given) {
    std::optional<char> parsed = ParseDelimiter(delimiter);
    if (!parsed) return "--delimiter needs one character, such as ';', or 'tab'";
    command->csv.delimiter = *parsed;
  }
  if (width_given) {
    std::optional<int> parsed = ParseWidth(width);
    if (!parsed) {
      return "--width needs a number of bytes from " + std::to_string(kMinLayoutWidth) + " to " +
             std::to_string(kMaxLayoutWidth);
    }
    command->width = *parsed;
  }
  if (master && data) return "--master and --data exclude each other";
  if (master) command->kind = FileKind::kMaster;
  if (data) command->kind = FileKind::kData;
  // check names its files through options, so it returns before the test for IN and OUT. --data is
  // optional, --master is not.
  if (check) {
    if (!files.empty()) return "check takes its files with --master and --data";
    if (command->check_master.empty()) return "check needs --master LETTER";
    return "";
  }
  if (files.size() != 2) return args[0] + " needs IN and OUT";
  if (command->action == Action::kToGb && !command->kind) {
    return "to-gb needs --master, --data or --csv";
  }
  // Only to-gb without --csv offers --width, so what is caught here is --width together with
  // --data.
  if (command->width > 0 && command->kind != FileKind::kMaster) {
    return "--width lays out the paragraphs of a master file: it needs --master";
  }
  if (csv && !command->csv_master.empty() && !command->csv.header) {
    return "--master picks columns by the names of a header row: it needs --header";
  }
  command->in = files[0];
  command->out = files[1];
  return "";
}

// Returns the failure status so that a caller can report and leave in one statement. LoadTable and
// the loop in Chars ignore the result, as they signal failure in their own way.
int Fail(std::ostream& err, const std::string& text) {
  err << kProgram << ": " << text << "\n";
  return kExitFailed;
}

// The name of a file in messages.
std::string Shown(const std::string& path) {
  // Meant for input names only: for an output "-" Convert words the message itself.
  return path == kStandardStream ? "standard input" : path;
}

// Loads the character table the command names, or the one of the usual places.
bool LoadTable(const Command& command, UserCharTable* table, std::ostream& err) {
  // A file named by --chars is handed over with the usual places, and ChooseUserCharFile settles
  // on one path. On failure the message has already been printed, so callers just return
  // kExitFailed.
  const std::string file =
      ChooseUserCharFile(HostUserCharPlaces(command.chars_file), UserCharFileExists);
  std::string error;
  if (table->Load(file, &error)) return true;
  Fail(err, error);
  return false;
}

// Tells of a character added to the table, one line each.
AddedCharSink TellAdded(std::ostream& err) {
  // The returned function keeps a reference to err, so the stream must outlive it. It writes to
  // the error stream because standard output may be carrying the converted file.
  return [&err](char32_t cp, uint16_t code, bool has_pattern, const std::string& file) {
    std::string shown;
    AppendUtf8(&shown, cp);
    err << kProgram << ": added " << shown << " as " << CodeText(code) << " to " << file;
    if (!has_pattern) err << "; the font has no pattern for it: draw one there";
    err << "\n";
  };
}

// chars: the table listed; chars add: characters added.
int Chars(const Command& command, std::ostream& out, std::ostream& err) {
  Gb2312 gb;
  UserCharTable table(gb);
  if (!LoadTable(command, &table, err)) return kExitFailed;
  if (command.added.empty()) {
    out << table.path() << (table.exists() ? "" : " (not made yet)") << ": " << table.chars().size()
        << (table.chars().size() == 1 ? " character" : " characters") << "\n";
    // Walks the slots in order, so the list is sorted by code and not by when a character was
    // added. A slot whose character is 0 has no entry and is skipped.
    for (int slot = 0; slot < kUserCharCodes; ++slot) {
      const uint16_t code = UserCharCodeOfSlot(slot);
      const char32_t cp = table.chars().Character(code);
      if (cp == 0) continue;
      std::string shown;
      AppendUtf8(&shown, cp);
      char number[16];
      // At least four hexadecimal digits, more when needed: 0x4E00 prints as U+4E00 and 0x20000 as
      // U+20000. Sixteen bytes hold the longest code point with room to spare.
      std::snprintf(number, sizeof(number), "U+%04X", static_cast<unsigned>(cp));
      out << CodeText(code) << "  " << shown << "  " << number
          << (table.chars().Pattern(code) != nullptr ? "" : "  (no pattern)") << "\n";
    }
    return kExitOk;
  }
  const AddedCharSink tell = TellAdded(err);
  // One bad argument does not stop the others. With three characters of which the second is
  // refused, the first and third are still added and the exit status is 1.
  int failed = 0;
  for (const std::string& text : command.added) {
    size_t pos = 0;
    bool bad = false;
    const char32_t cp = text.empty() ? 0 : NextUtf8(text, &pos, &bad);
    // Exactly one character must use up the whole argument. For "ab" decoding stops at position 1
    // of 2, so it is refused; a single three-byte ideograph ends at 3 of 3 and passes. The empty
    // argument is tested first and is never handed to the decoder.
    if (text.empty() || bad || pos != text.size()) {
      Fail(err, "'" + text + "' is not one character in UTF-8");
      ++failed;
      continue;
    }
    DotPattern pattern{};
    // A character the font lacks is added all the same, with a null pattern; the message from tell
    // then says that one has to be drawn.
    const bool has_pattern = FontPattern(cp, &pattern);
    AddedChar added;
    std::string error;
    if (!table.Add(cp, has_pattern ? &pattern : nullptr, &added, &error)) {
      Fail(err, DescribeCharacter(cp) + ": " + error);
      ++failed;
      continue;
    }
    if (added.is_new) {
      tell(cp, added.code, added.has_pattern, table.path());
    } else {
      // Asking for a character that already has a code is not a failure. The code goes to standard
      // output as an answer, and the exit status is unaffected.
      out << text << " is " << CodeText(added.code) << " already\n";
    }
  }
  return failed == 0 ? kExitOk : kExitFailed;
}

// Prints what one file's check found; returns how many.
size_t PrintFindings(const std::string& file, const std::vector<Finding>& findings,
                     std::ostream& out) {
  // Returning the number lets Check add up the findings of both files in one running total.
  for (const Finding& f : findings)
    out << FormatDiagnostic(file, Diagnostic{f.message, f.line}) << "\n";
  return findings.size();
}

// Reads a file for the check in the program's form; one in UTF-8 is converted on the way and
// counted as a finding, since the program would read it wrongly.
bool LoadForCheck(const std::string& path, FileKind kind, const Gb2312& gb, UserCharCoder* coder,
                  std::string* bytes, size_t* found, std::ostream& out, std::ostream& err) {
  // False means the file could not be read or converted and the check must end, with the reason
  // already printed. True leaves the program's form in *bytes, whether or not a conversion was
  // needed.
  std::string error;
  if (!ReadWholeFile(path, bytes, &error)) {
    Fail(err, error);
    return false;
  }
  if (!LooksUnconverted(*bytes)) return true;
  // The finding is counted before converting, and the converted text is then checked as usual. A
  // UTF-8 master with one undeclared name therefore ends with "2 problems found".
  ++*found;
  const char* option = kind == FileKind::kMaster ? "--master" : "--data";
  out << path << ": this looks like UTF-8 text that was not converted; the program needs "
      << "xinjian-convert to-gb " << option << " " << path << " OUT (checked as converted)\n";
  // No warning sink is passed, so the conversion reports nothing but its error. The coder comes
  // from Check, which forbids additions: a character missing from the table stops the check
  // instead of changing the table.
  ToGbConverter converter(gb, kind, nullptr, coder);
  if (!converter.Feed(*bytes) || !converter.Finish()) {
    Fail(err, FormatDiagnostic(path, converter.error()));
    return false;
  }
  *bytes = std::move(converter.output());
  return true;
}

// Checks the master first, because the number of its @1 variables is what each data record is
// measured against. Findings and totals go to out, and err gets only what prevents the check from
// being made.
int Check(const Command& command, std::ostream& out, std::ostream& err) {
  Gb2312 gb;
  if (!gb.ok()) return Fail(err, "the system's iconv does not know GB2312");
  UserCharTable table(gb);
  if (!LoadTable(command, &table, err)) return kExitFailed;
  // The check reads what the table holds and adds nothing to it.
  UserCharCoder coder(table, false);
  // Sums three sources: files still in UTF-8, findings in the master and findings in the data
  // file. It alone decides the last line and the exit status.
  size_t found = 0;
  std::string master;
  if (!LoadForCheck(command.check_master, FileKind::kMaster, gb, &coder, &master, &found, out,
                    err)) {
    return kExitFailed;
  }
  MasterReport report = CheckMaster(master, gb);
  found += PrintFindings(command.check_master, report.findings, out);
  if (!command.check_data.empty()) {
    std::string data;
    if (!LoadForCheck(command.check_data, FileKind::kData, gb, &coder, &data, &found, out, err)) {
      return kExitFailed;
    }
    // data_fields is the number of fields a record should have. With a master declaring two @1
    // variables, a record holding only "Zhao" becomes a finding.
    DataReport data_report = CheckData(data, report.data_fields);
    found += PrintFindings(command.check_data, data_report.findings, out);
    out << command.check_data << ": " << data_report.records
        << (data_report.records == 1 ? " record" : " records") << ", " << report.data_fields
        << " @1 " << (report.data_fields == 1 ? "variable" : "variables")
        << " in the master: one copy per record is " << data_report.records
        << (data_report.records == 1 ? " copy" : " copies") << "\n";
  } else if (report.data_fields > 0) {
    // A reminder and not a finding: it does not raise the total, so a master that needs a data
    // file can still end with "nothing found" and status 0.
    out << command.check_master << ": the master has @1 variables, so the run needs a data file "
        << "(check it with --data)\n";
  }
  out << (found == 0 ? "nothing found"
                     : std::to_string(found) + (found == 1 ? " problem" : " problems") + " found")
      << "\n";
  return found == 0 ? kExitOk : kExitFailed;
}

// Everything that can fail early comes before OUT is opened: the character table, the input file
// and the master that names the CSV columns. The converter then runs chunk by chunk, and Commit is
// the last step, reached only after a complete conversion.
int Convert(const Command& command, std::istream& standard_input, std::ostream& standard_output,
            std::ostream& err) {
  Gb2312 gb;
  if (!gb.ok()) return Fail(err, "the system's iconv does not know GB2312");
  UserCharTable table(gb);
  if (!LoadTable(command, &table, err)) return kExitFailed;
  // With --no-new-chars the coder may only look characters up. Otherwise each addition is told on
  // err as it is made.
  UserCharCoder coder(table, !command.no_new_chars, TellAdded(err));
  std::ifstream file;
  if (command.in != kStandardStream) {
    // Binary mode, because CR, LF and 0x1A are part of the data and text mode on Windows would
    // alter them.
    file.open(PathOfUtf8(command.in), std::ios::binary);
    if (!file) return Fail(err, "cannot read " + command.in + ": " + std::strerror(errno));
  }
  std::istream& in = command.in == kStandardStream ? standard_input : file;
  const std::string in_name = Shown(command.in);

  int warnings = 0;
  // Captures the counter and the input's name by reference; both are declared before the converter
  // that receives this function, so they outlive it. Counting goes on after the limit: 25 warnings
  // print 20 lines and then "5 more warnings".
  WarningSink warn = [&](const Diagnostic& d) {
    if (++warnings <= kWarningsShown) {
      err << kProgram << ": warning: " << FormatDiagnostic(in_name, d) << "\n";
    }
  };
  FileKind kind = command.kind.value_or(FileKind::kAny);
  std::unique_ptr<StreamConverter> converter;
  CsvOptions csv_options;
  if (command.action == Action::kCsv) {
    // A copy, because the command is const and the column names have to be added to it.
    CsvOptions options = command.csv;
    if (!command.csv_master.empty()) {
      std::string master;
      bool was_utf8 = false;
      std::string error;
      if (!LoadMaster(command.csv_master, gb, &master, &was_utf8, &error)) return Fail(err, error);
      // The header's columns are matched with these names, in the order the master declares them.
      // A master without any leaves nothing to match, so the command stops before touching OUT.
      options.columns = DataFieldNames(master);
      if (options.columns.empty()) {
        return Fail(err, command.csv_master + " declares no @1 variables to take the columns");
      }
    }
    csv_options = std::move(options);
  } else if (command.action == Action::kToGb && command.width > 0) {
    // The layout wraps an ordinary master conversion and takes ownership of it, so that the rest
    // of the function handles a single converter either way.
    converter = std::make_unique<LaidOutMasterConverter>(
        std::make_unique<ToGbConverter>(gb, kind, warn, &coder), command.width);
  } else if (command.action == Action::kToGb) {
    converter = std::make_unique<ToGbConverter>(gb, kind, warn, &coder);
  } else {
    // Reading back needs only the table's characters, not the coder: this direction never gives
    // out a code. The path of the table is passed along with them.
    converter = std::make_unique<ToUtf8Converter>(gb, kind, warn, &table.chars(), table.path());
  }

  OutputFile out(standard_output);
  std::string error;
  // Comes after the checks on the input, so a missing IN or a bad master leaves OUT as it was. The
  // CSV converter is the one made later than this, since it has to know whether OUT will be
  // replaced or written in place.
  if (!out.Open(command.out, &error)) return Fail(err, error);
  if (command.action == Action::kCsv) {
    // A file that appears only when the whole CSV converts takes each record at once; an
    // output written in place gets the data file whole at the end.
    csv_options.stream = out.replaces();
    converter = std::make_unique<CsvToData>(gb, std::move(csv_options), warn, &coder);
  }
  Diagnostic problem;
  bool converted = ConvertStream(*converter, in, out.stream(), kChunkSize, &problem);
  // Printed before the outcome is looked at, so the number of hidden warnings is told for a failed
  // conversion too.
  if (warnings > kWarningsShown) {
    err << kProgram << ": " << warnings - kWarningsShown << " more warnings\n";
  }
  // Leaves without calling Commit. Where the output would have replaced OUT, an existing file
  // keeps its old content and the message ends in "was not written"; one written in place may
  // already hold part of the result and is called incomplete.
  if (!converted) {
    std::string shown_out = command.out == kStandardStream ? "the standard output" : command.out;
    return Fail(err, FormatDiagnostic(in_name, problem) + "; " + shown_out +
                         (out.replaces() ? " was not written" : " is incomplete"));
  }
  // Finishing the output can fail as well, so success is returned only after it.
  if (!out.Commit(&error)) return Fail(err, error);
  return kExitOk;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  // Help and version are looked for before the arguments are parsed, anywhere up to "--". That is
  // why "to-gb --help" works without IN and OUT, and why a file named "-h" has to come after "--".
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (arg == "--version") {
      out << VersionText(kProgram);
      return kExitOk;
    }
  }
  Command command;
  // Bad usage ends here with status 2, before any input, output or table has been opened.
  std::string usage_error = ParseArguments(args, &command);
  if (!usage_error.empty()) {
    err << UsageMessage(kProgram, usage_error);
    return kExitUsage;
  }
  if (command.action == Action::kCheck) return Check(command, out, err);
  if (command.action == Action::kChars) return Chars(command, out, err);
  return Convert(command, in, out, err);
}

}  // namespace xj
