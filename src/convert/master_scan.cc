// Master-file lines, declarations and the loading of a master in either form.
#include "convert/master_scan.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "convert/to_gb.h"
#include "platform/utf16.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

constexpr char kEndMark = static_cast<char>(text::kEndMark);
constexpr char kApostrophe = '\'';
constexpr size_t kDeclarationStart = 3;  // "@1", "@2" or "@3" and one skipped byte

// The index of the first `stop` byte at or after `pos`, stepping over pairs whole; the line's
// size when there is none.
size_t FindByte(std::string_view line, size_t pos, char stop) {
  while (pos < line.size() && line[pos] != stop) pos += text::StartsPair(line[pos]) ? 2 : 1;
  // A pair whose first byte is the last of the line takes `pos` one past the end.
  return std::min(pos, line.size());
}

// Keeps both the name cut to the program's limit, for matching, and its full length, for messages.
DeclaredName Named(std::string_view bytes) {
  size_t kept = std::min(bytes.size(), static_cast<size_t>(text::kMaxNameBytes));
  return DeclaredName{std::string(bytes.substr(0, kept)), bytes.size()};
}

void AddName(Declaration* d, std::string_view bytes) {
  if (bytes.empty()) {
    ++d->empty_names;
  } else {
    d->names.push_back(Named(bytes));
  }
}

}  // namespace

// The lines are views into `master` and last as long as it does. A line is added when its line end
// is found; text after the last line end is not in the result. `end_mark` may be null.
std::vector<MasterLine> SplitMasterLines(std::string_view master, bool* end_mark) {
  std::vector<MasterLine> lines;
  if (end_mark) *end_mark = false;
  size_t start = 0;
  size_t pos = 0;
  int64_t number = 1;
  while (pos < master.size()) {
    // The end mark ends the file when it stands at the start of a line; further in it is part of
    // the text.
    if (pos == start && master[pos] == kEndMark) {
      if (end_mark) *end_mark = true;
      break;
    }
    if (text::StartsPair(master[pos])) {
      pos += 2;
      continue;
    }
    std::string_view rest = master.substr(pos);
    // Looked for first: at `\r\r\n` a test for CR LF alone would match one byte later and leave a
    // CR in the text.
    bool soft = rest.starts_with("\r\r\n");
    if (soft || rest.starts_with("\r\n")) {
      lines.push_back(MasterLine{number++, master.substr(start, pos - start), soft});
      pos += soft ? 3 : 2;
      start = pos;
      continue;
    }
    ++pos;
  }
  return lines;
}

std::optional<text::VariableKind> DeclarationKind(std::string_view line) {
  if (line.size() < 2 || line[0] != text::kDeclarationMark) return std::nullopt;
  return text::KindOfDigit(line[1]);
}

Declaration ReadDeclaration(std::string_view line) {
  Declaration d;
  d.kind = DeclarationKind(line);
  if (line.size() <= 2) {
    ++d.empty_names;
    return d;
  }
  std::string_view body = line.substr(std::min(kDeclarationStart, line.size()));
  if (!d.kind) return d;
  switch (*d.kind) {
    case text::VariableKind::kData:
      // Runs at least once and again after each comma, so `a,,b` gives two names and one empty
      // one, and a comma at the end of the line gives one more empty name.
      for (size_t pos = 0;;) {
        size_t from = pos < body.size() && text::StartsPair(body[pos]) ? pos + 2 : pos;
        size_t comma = std::min(from, body.size());
        while (comma < body.size() && body[comma] != ',') ++comma;
        AddName(&d, body.substr(pos, comma - pos));
        if (comma >= body.size()) break;
        pos = comma + 1;
      }
      break;
    case text::VariableKind::kTyped:
      if (body.starts_with(kApostrophe)) {
        size_t close = FindByte(body, 1, kApostrophe);
        d.prompt = std::string(body.substr(1, close - 1));
        // For `'abc` the search stops at 4, the size of the body: the prompt is `abc` and the
        // missing name counts as empty.
        if (close >= body.size()) {
          d.prompt_unclosed = true;
          ++d.empty_names;
          break;
        }
        AddName(&d, body.substr(close + 1));
      } else {
        // With no apostrophe the whole text is prompt and name at once.
        d.prompt = std::string(body);
        AddName(&d, body);
      }
      break;
    case text::VariableKind::kConstant: {
      size_t comma = FindByte(body, 0, ',');
      if (comma >= body.size()) {
        d.missing_comma = true;
        break;
      }
      AddName(&d, body.substr(0, comma));
      // Kept whole, with any further commas, so that its real length can be reported.
      d.value = std::string(body.substr(comma + 1));
      break;
    }
  }
  return d;
}

std::vector<std::string> DataFieldNames(std::string_view master) {
  std::vector<std::string> names;
  for (const MasterLine& line : SplitMasterLines(master)) {
    if (DeclarationKind(line.text) != text::VariableKind::kData) continue;
    for (const DeclaredName& n : ReadDeclaration(line.text).names) names.push_back(n.name);
  }
  return names;
}

bool LooksUnconverted(std::string_view bytes) {
  bool outside_ascii = false;
  bool bare_lf = false;
  // The mark itself lies outside ASCII and would make a file of plain ASCII look unconverted.
  size_t pos = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (pos < bytes.size()) {
    if (bytes[pos] == '\n' && (pos == 0 || bytes[pos - 1] != '\r')) bare_lf = true;
    bool bad = false;
    char32_t cp = NextUtf8(bytes, &pos, &bad);
    // One sequence that is not UTF-8 settles it: the file is taken as already in the program's
    // form. Plain ASCII with CR LF line ends is taken so too, while a single bare LF makes it
    // unconverted.
    if (bad) return false;
    if (cp >= 0x80) outside_ascii = true;
  }
  return outside_ascii || bare_lf;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(PathOfUtf8(path), std::ios::binary);
  if (!in) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // Read in blocks: a read that fails (a folder, a bad disk) then marks the stream bad, where a
  // stream-buffer iterator would throw.
  bytes->clear();
  char block[64 * 1024];
  do {
    in.read(block, sizeof block);
    // Appended before the stream is tested: the last block is short and fails the stream, yet its
    // bytes belong to the file.
    bytes->append(block, static_cast<size_t>(in.gcount()));
  } while (in);
  // The loop also ends in a failed state at a normal end of file, so it is the bad bit that means
  // an error.
  if (in.bad()) {
    *error = "reading " + path + " failed";
    return false;
  }
  return true;
}

bool LoadMaster(const std::string& path, const Gb2312& gb, std::string* master, bool* was_utf8,
                std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error)) return false;
  *was_utf8 = LooksUnconverted(bytes);
  if (!*was_utf8) {
    *master = std::move(bytes);
    return true;
  }
  ToGbConverter converter(gb, FileKind::kMaster);
  std::istringstream in(bytes);
  std::ostringstream out;
  Diagnostic problem;
  if (!ConvertStream(converter, in, out, bytes.size() + 1, &problem)) {
    *error = FormatDiagnostic(path, problem);
    // `master` is left as it was, though `was_utf8` is already set.
    return false;
  }
  *master = out.str();
  return true;
}

}  // namespace xj
