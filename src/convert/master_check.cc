// Checks of master and data files before a run.
#include "convert/master_check.h"

#include <algorithm>
#include <map>

#include "convert/master_scan.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

constexpr char kCaret = static_cast<char>(text::kCaret);
constexpr char kApostrophe = '\'';
constexpr char kEndMark = static_cast<char>(text::kEndMark);
constexpr size_t kMaxPromptBytes = 78;

// The bytes that go together from `pos` in a data field, as the program reads them, and how many
// of them the value keeps: a two-byte character (a first byte with nothing after it at the data's
// end is dropped), a lone CR with what follows it (a byte, or a two-byte character whole), or one
// byte. In a quoted field a CR is a byte like any other (`lone_cr` false).
struct Unit {
  size_t step;
  size_t kept;
};
// `pos` must lie inside the data. `step` is at most the number of bytes left, so a caller that
// adds it does not pass the end. In `x\r,z` the CR at 1 gives {2, 2}: the comma goes into the
// value and no longer ends the field.
Unit UnitAt(std::string_view data, size_t pos, bool lone_cr = true) {
  const size_t left = data.size() - pos;
  if (text::StartsPair(data[pos])) return left >= 2 ? Unit{2, 2} : Unit{1, 0};
  if (!lone_cr || data[pos] != '\r' || left < 2) return {1, 1};
  if (!text::StartsPair(data[pos + 1])) return {2, 2};
  // A CR followed by a lone first byte: both are stepped over and the CR alone is kept.
  return left >= 3 ? Unit{3, 3} : Unit{2, 1};
}
std::string Bytes(size_t n) { return std::to_string(n) + " bytes"; }

// Goes over the master twice: the constructor notes where each name is first declared in the whole
// file, then `Run` goes line by line with the names declared so far, which lets a finding tell a
// late declaration from a missing one. The state of an open caret lasts from line to line. An
// object serves for one `Run`, which moves the report out.
class MasterChecker {
 public:
  MasterChecker(std::string_view master, const Gb2312& gb) : gb_(gb) {
    // The lines are views into `master`, which must outlive the checker, as must `gb`.
    lines_ = SplitMasterLines(master);
    for (const MasterLine& line : lines_) {
      if (!DeclarationKind(line.text)) continue;
      for (const DeclaredName& n : ReadDeclaration(line.text).names) {
        first_declared_.emplace(n.name, line.number);
      }
    }
  }

  MasterReport Run() {
    for (const MasterLine& line : lines_) {
      if (DeclarationKind(line.text)) {
        Declaration(line);
      } else if (line.text.starts_with("@R") || line.text.starts_with("@r")) {
        // Carets in such a line are not looked at, and a name open from before stays open across
        // it.
        continue;
      } else {
        Body(line);
      }
    }
    if (open_) {
      Add(open_line_, "the '^' opened here is never closed: the name runs to the end of the file");
    }
    return std::move(report_);
  }

 private:
  std::string Utf8(std::string_view bytes) const { return gb_.ToUtf8(bytes); }

  void Add(int64_t line, std::string message) {
    report_.findings.push_back(Finding{line, std::move(message)});
  }

  void Declaration(const MasterLine& line) {
    xj::Declaration d = ReadDeclaration(line.text);
    if (d.empty_names > 0) Add(line.number, "an empty name (message 11)");
    for (const DeclaredName& n : d.names) {
      // `name` is already cut to 40 bytes, so the length has to come from `full_size`.
      if (n.full_size > static_cast<size_t>(text::kMaxNameBytes)) {
        Add(line.number, "the name " + Utf8(n.name) + "... has " + Bytes(n.full_size) +
                             "; the program keeps its first 40 (message 11)");
      }
      // Added as its line is reached, so that `Reference` sees the names declared above it and no
      // later ones.
      declared_.push_back(n.name);
    }
    // A name declared twice counts twice and an empty one not at all: `@1 A,B` and `@1 A` make 3,
    // `@1 a,,b` makes 2.
    if (d.kind == text::VariableKind::kData) report_.data_fields += d.names.size();
    if (d.kind == text::VariableKind::kTyped && d.prompt_unclosed) {
      Add(line.number, "the prompt text has no closing apostrophe (message 9)");
    } else if (d.kind == text::VariableKind::kTyped && d.prompt.size() > kMaxPromptBytes) {
      Add(line.number, "the prompt text has " + Bytes(d.prompt.size()) +
                           "; more than 78 are not shown (message 9)");
    }
    if (d.kind == text::VariableKind::kConstant && d.missing_comma) {
      Add(line.number, "no comma between the name and the value (message 2)");
    } else if (d.kind == text::VariableKind::kConstant &&
               d.value.size() > static_cast<size_t>(text::kMaxValueBytes)) {
      Add(line.number, "the value has " + Bytes(d.value.size()) +
                           "; the program keeps the first 100 (message 4)");
    }
  }

  void Body(const MasterLine& line) {
    std::string_view text = line.text;
    if (open_) {
      Add(open_line_,
          "the '^' opened here is not closed on its line: the program takes the "
          "next line into the name");
    }
    // Pairs are stepped over whole, in a name and outside one, so a second byte with the value of
    // '^' neither opens nor closes a name.
    for (size_t pos = 0; pos < text.size();) {
      char c = text[pos];
      if (open_) {
        if (c == kCaret) {
          Reference(line.number);
          ++pos;
          continue;
        }
        size_t size = text::StartsPair(c) ? 2 : 1;
        name_.append(text.substr(pos, size));
        pos += size;
        continue;
      }
      if (c == kCaret) {
        open_ = true;
        open_line_ = line.number;
        name_.clear();
      }
      // Also steps past the caret that has just opened a name; otherwise the next turn would take
      // it for the closing one.
      pos += text::StartsPair(c) ? 2 : 1;
    }
    // Moves on to this line, so a name that runs over several lines gives one finding for each
    // line it is left open on.
    if (open_) open_line_ = line.number;
  }

  void Reference(int64_t line) {
    open_ = false;
    if (name_.empty()) {
      Add(line, "'^^' is an empty name (message 11)");
      return;
    }
    // Cut as the declarations are, so a 41-byte name still matches its own 41-byte declaration:
    // both lines report the length, and neither says it is undeclared.
    std::string cut =
        name_.substr(0, std::min(name_.size(), static_cast<size_t>(text::kMaxNameBytes)));
    if (name_.size() > cut.size()) {
      Add(line, "the reference ^" + Utf8(cut) + "...^ has " + Bytes(name_.size()) +
                    "; the program keeps its first 40 (message 11)");
    }
    if (std::find(declared_.begin(), declared_.end(), cut) != declared_.end()) return;
    std::string message = "^";
    message += Utf8(cut);
    message += "^ is not declared before this line (message 3)";
    // The name is not among those declared so far, so a line found here lies further down.
    if (auto it = first_declared_.find(cut); it != first_declared_.end()) {
      message += "; it is declared on line " + std::to_string(it->second);
    }
    Add(line, message);
  }

  const Gb2312& gb_;
  std::vector<MasterLine> lines_;
  std::map<std::string, int64_t> first_declared_;
  std::vector<std::string> declared_;
  MasterReport report_;
  bool open_ = false;
  int64_t open_line_ = 0;
  std::string name_;
};

}  // namespace

MasterReport CheckMaster(std::string_view master, const Gb2312& gb) {
  return MasterChecker(master, gb).Run();
}

DataReport CheckData(std::string_view data, size_t fields) {
  DataReport report;
  size_t pos = 0;
  int64_t line = 1;
  size_t counted_to = 0;  // bytes whose LFs are counted into `line`
  auto at = [&](size_t i) { return i < data.size() ? data[i] : '\0'; };
  auto line_end = [&](size_t i) {
    return at(i) == '\r' && i + 1 < data.size() && at(i + 1) == '\n';
  };
  while (pos < data.size()) {
    // `line` moves on just at the start of a record, so findings on a record that spans several
    // lines give its first line. `counted_to` keeps a stretch from being counted again.
    line += std::count(data.begin() + counted_to, data.begin() + pos, '\n');
    counted_to = pos;
    ++report.records;
    // True when nothing but end marks is left at the start of a record; a mark right after `a,b`
    // belongs to that last field instead. The record is still read below, so when a copy takes two
    // fields it is also reported as short.
    if (data.find_first_not_of(kEndMark, pos) == std::string_view::npos) {
      // The DOS end mark after the last record: the data reader takes it as data, the first
      // value of one more record (and of every copy after it).
      report.findings.push_back(Finding{
          line,
          "the file ends with the DOS end mark 0x1A after its last record: the program "
          "reads it as record " +
              std::to_string(report.records) +
              ", whose first value is that byte; remove it (xinjian-convert to-utf8 --data, "
              "delete the last character, to-gb --data)"});
    }
    size_t taken = 0;
    bool record_ended = false;
    while (!record_ended) {
      ++taken;
      size_t value = 0;
      bool field_ended = false;
      if (at(pos) == kApostrophe && pos < data.size()) {
        // Commas and line ends are data here. The closing apostrophe ends the value, and without
        // one the field runs to the end of the data.
        for (++pos; pos < data.size() && data[pos] != kApostrophe;) {
          const Unit unit = UnitAt(data, pos, false);
          value += unit.kept;
          pos += unit.step;
        }
        if (pos < data.size()) ++pos;
        bool dropped = false;
        // The bytes dropped here do not go into `value`. The loop stops on a comma, a line end or
        // the end of the data, which the loop below then takes at once as the end of the field.
        while (pos < data.size() && data[pos] != ',' && !line_end(pos)) {
          dropped = true;
          pos += UnitAt(data, pos).step;
        }
        if (dropped) {
          report.findings.push_back(
              Finding{line, "record " + std::to_string(report.records) + ", field " +
                                std::to_string(taken) +
                                ": bytes after the closing apostrophe are dropped (message 8)"});
        }
      }
      while (!field_ended) {
        if (pos >= data.size()) {
          record_ended = field_ended = true;
        } else if (data[pos] == ',') {
          ++pos;
          field_ended = true;
          // A comma as the data's last byte: the data runs out there, and the record with it.
          record_ended = pos >= data.size();
        } else if (line_end(pos)) {
          // The line end has to be tested before `UnitAt` is called, which would take the CR and
          // the LF together into the value. A line with nothing on it is thus a record of one
          // empty field.
          pos += 2;
          record_ended = field_ended = true;
        } else {
          const Unit unit = UnitAt(data, pos);
          value += unit.kept;
          pos += unit.step;
        }
      }
      if (value > static_cast<size_t>(text::kMaxValueBytes)) {
        report.findings.push_back(
            Finding{line, "record " + std::to_string(report.records) + ", field " +
                              std::to_string(taken) + ": the value has " + Bytes(value) +
                              "; the program keeps the first 100 (message 4)"});
      }
    }
    if (taken != fields) {
      report.findings.push_back(Finding{
          line, "record " + std::to_string(report.records) + " has " + std::to_string(taken) +
                    (taken == 1 ? " field" : " fields") + ", a copy takes " +
                    std::to_string(fields) +
                    (taken < fields ? " (message 7, the copy misses values)"
                                    : " (the next copy starts with the fields left over)")});
    }
  }
  return report;
}

}  // namespace xj
