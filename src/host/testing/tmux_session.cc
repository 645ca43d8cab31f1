// The tmux session of the tests.
#include "host/testing/tmux_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/text_columns.h"
#include "platform/gb2312.h"
#include "platform/temp_folder.h"

namespace xj {

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

std::string WithoutZeroWidthSpaces(std::string text) {
  // The search resumes at the same position after each erase, since the text behind the gap has
  // moved up to it.
  for (size_t at = text.find(kZeroWidthSpace); at != std::string::npos;
       at = text.find(kZeroWidthSpace, at)) {
    text.erase(at, kZeroWidthSpace.size());
  }
  return text;
}

}  // namespace

// The command's exit code is dropped, so a failed popen gives an empty string and a failing
// command gives whatever it printed before it ended.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TmuxSession::TmuxSession(const std::string& command,
                         const std::vector<std::pair<std::string, std::string>>& setup,
                         WindowSize size) {
  dir_ = MakeTempFolder("xj-tmux-");
  // With no folder, `ok_` stays false and the destructor has neither a server to stop nor a folder
  // to remove.
  if (dir_.empty()) return;
  for (const auto& [name, bytes] : setup) WriteFile(name, bytes);
  tmux_ = "tmux -S '" + dir_ + "/socket' ";
  std::string escaped;
  for (char c : command) {
    // The command sits inside double quotes for the shell that `std::system` starts, so these four
    // characters get a backslash. `echo "$HOME"` becomes `echo \"\$HOME\"`; that shell strips the
    // backslashes again, and the shell in the window expands the variable.
    if (c == '"' || c == '\\' || c == '$' || c == '`') escaped.push_back('\\');
    escaped.push_back(c);
  }
  // The escaped `$?` likewise reaches the window's shell, which writes the command's status to the
  // file. The sleep keeps the window open for a while after the command ends, so that its last
  // screen can still be captured.
  const std::string start = tmux_ + "new-session -d -x " + std::to_string(size.cols) + " -y " +
                            std::to_string(size.rows) + " -s main \"cd '" + dir_ + "' && " +
                            escaped + "; echo \\$? > '" + StatusFile() + "'; sleep 30\"";
  // Zero means only that tmux created the session; a command that fails inside it shows in
  // `ExitStatus`.
  ok_ = std::system(start.c_str()) == 0;
}

TmuxSession::~TmuxSession() {
  // The server is reached through the socket in the folder, so it must be stopped before the
  // folder goes.
  if (ok_) std::system((tmux_ + "kill-server 2>/dev/null").c_str());
  if (!dir_.empty()) RemoveFolder(dir_);
}

std::string TmuxSession::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TmuxSession::HasFile(const std::string& name) const {
  return std::ifstream(dir_ + "/" + name).good();
}

void TmuxSession::WriteFile(const std::string& name, std::string_view bytes) {
  // An existing file is replaced. The temporary stream closes at the end of the statement, so the
  // bytes are written out before the next step runs.
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

std::string TmuxSession::Screen() {
  return WithoutZeroWidthSpaces(Capture(tmux_ + "capture-pane -p -t main"));
}

std::string TmuxSession::ColouredScreen() {
  return WithoutZeroWidthSpaces(Capture(tmux_ + "capture-pane -p -e -t main"));
}

bool TmuxSession::WaitForText(std::string_view text, std::string* screen,
                              std::chrono::seconds wait) {
  // `screen` is filled on each try, so after a timeout it holds the last capture for a failure
  // message.
  return WaitUntil(
      [&] {
        *screen = Screen();
        return screen->find(text) != std::string::npos;
      },
      wait);
}

bool TmuxSession::SendKeysAndWaitFor(const std::string& keys, std::string_view text,
                                     std::string* screen) {
  // The keys pass through a shell, so callers must quote characters special to it. Text already on
  // the screen ends the wait at the first look.
  Run("send-keys -t main " + keys);
  return WaitForText(text, screen);
}

void TmuxSession::Run(const std::string& tmux_command) {
  std::system((tmux_ + tmux_command).c_str());
}

std::string TmuxSession::ExitStatus(std::chrono::seconds wait) {
  std::string status;
  WaitUntil(
      [&] {
        // The file is opened anew on each try. The redirection creates it before `echo` writes, so
        // an empty line counts as not ended yet.
        std::ifstream in(StatusFile());
        std::getline(in, status);
        return !status.empty();
      },
      wait);
  return status;
}

std::vector<std::vector<ColouredCell>> ParseColouredScreen(const std::string& text) {
  // There is at least one row, even for empty text, and a final newline leaves an empty row at the
  // end.
  std::vector<std::vector<ColouredCell>> rows(1);
  int fg = -1;
  int bg = -1;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      rows.emplace_back();
      fg = bg = -1;  // tmux starts every line afresh
      ++i;
    } else if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = text.find('m', i);
      std::vector<int> codes;
      std::istringstream params(text.substr(i + 2, end - i - 2));
      for (std::string code; std::getline(params, code, ';');) {
        // An empty parameter counts as 0, so `;31` resets the colours and then sets foreground 1.
        codes.push_back(code.empty() ? 0 : std::atoi(code.c_str()));
      }
      // A sequence without parameters, `ESC[m`, is a reset.
      if (codes.empty()) codes.push_back(0);
      for (size_t k = 0; k < codes.size(); ++k) {
        int c = codes[k];
        if (c == 0) {
          fg = bg = -1;
        } else if (c >= 30 && c <= 37) {
          fg = c - 30;
        } else if (c >= 90 && c <= 97) {
          // Bright colours follow the eight plain ones: 91 gives 9, where 31 gives 1.
          fg = c - 90 + 8;
        } else if (c >= 40 && c <= 47) {
          bg = c - 40;
        } else if (c >= 100 && c <= 107) {
          bg = c - 100 + 8;
        } else if (c == 39) {
          fg = -1;
        } else if (c == 49) {
          bg = -1;
        } else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
          (c == 38 ? fg : bg) = codes[k + 2];
          // Skips the two parameters just used; otherwise the 31 in `38;5;31` would be read again
          // as a plain foreground colour.
          k += 2;
        }
      }
      i = end + 1;
    } else {
      char32_t ch = NextUtf8(text, &i);
      rows.back().push_back({ch, fg, bg});
      // The filler cell keeps a cell's index in its row equal to its screen column.
      if (IsWideCharacter(ch)) rows.back().push_back({0, fg, bg});
    }
  }
  return rows;
}

std::optional<ColouredCell> CellOf(const std::vector<std::vector<ColouredCell>>& rows,
                                   std::u32string_view text) {
  for (const auto& row : rows) {
    std::u32string chars;
    // Filler cells become U+FFFF, so positions in `chars` are still indexes into `row`.
    for (const ColouredCell& cell : row) chars.push_back(cell.ch == 0 ? U'\uFFFF' : cell.ch);
    // `text` must not be empty, as its first character picks the candidate positions.
    for (size_t at = chars.find(text[0]); at != std::u32string::npos;
         at = chars.find(text[0], at + 1)) {
      std::u32string found;
      // Fillers are passed over, so a wide character followed by `a` matches although a filler
      // cell lies between them. A match can't run on into the next row.
      for (size_t k = at; k < chars.size() && found.size() < text.size(); ++k) {
        if (chars[k] != U'\uFFFF') found.push_back(chars[k]);
      }
      if (found == text) return row[at];
    }
  }
  return std::nullopt;
}

}  // namespace xj
