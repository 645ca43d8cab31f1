// A program in a tmux server of its own, for the tests that drive the real program as a user
// would: the screen as text and with its colours, keys sent, files of its working folder, its
// exit status. Needs tmux and a POSIX shell.
#ifndef XJ_HOST_TESTING_TMUX_SESSION_H_
#define XJ_HOST_TESTING_TMUX_SESSION_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace xj {

/// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command);

/// How long the tests wait for the program to show something or to end.
inline constexpr std::chrono::seconds kDeadline{10};

/// Asks `done` again and again until it holds or `wait` has passed; true when it held.
template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds wait = kDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

/// The size of a tmux window, in columns and rows.
struct WindowSize {
  int cols = 80;
  int rows = 25;
};

/// A command in a window of a tmux server of its own (80 x 25 unless told), run in a fresh
/// working folder that also holds the server's socket, so that nothing is left behind in tmux's
/// socket folder.
class TmuxSession {
 public:
  /// Starts `command` (sh syntax) in the working folder in a window of `size`; `ok()` tells
  /// whether it could. Files that `setup` names are written there first (name, bytes).
  explicit TmuxSession(const std::string& command,
                       const std::vector<std::pair<std::string, std::string>>& setup = {},
                       WindowSize size = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool ok() const { return ok_; }
  /// Reads a file of the working folder; empty when there is none.
  std::string ReadFile(const std::string& name) const;
  /// True when the working folder holds `name`.
  bool HasFile(const std::string& name) const;
  /// Writes a file in the working folder.
  void WriteFile(const std::string& name, std::string_view bytes);
  /// The screen as text. Zero-width spaces, which wine's console puts in the second cell of a
  /// wide character, are left out, so that a row reads as it shows.
  std::string Screen();
  /// The screen with its colours as escape sequences, zero-width spaces left out.
  std::string ColouredScreen();
  /// The working folder.
  const std::string& dir() const { return dir_; }
  /// Waits until the screen shows `text`; `screen` gets the screen as it was last seen.
  bool WaitForText(std::string_view text, std::string* screen,
                   std::chrono::seconds wait = kDeadline);
  /// Sends keys by their tmux names ("M Enter"), then waits until the screen shows `text`.
  bool SendKeysAndWaitFor(const std::string& keys, std::string_view text, std::string* screen);
  /// Runs a tmux command on the server, such as "send-keys -t main F1".
  void Run(const std::string& tmux_command);
  /// The command's exit status once it has ended, or empty when it has not ended in time.
  std::string ExitStatus(std::chrono::seconds wait = kDeadline);

 private:
  std::string StatusFile() const { return dir_ + "/status"; }

  std::string dir_;
  std::string tmux_;
  bool ok_ = false;
};

/// One cell of a screen captured with its colours: the character that starts in it (0 in the
/// second cell of a wide character) and its colour numbers (-1 for the default).
struct ColouredCell {
  char32_t ch = ' ';
  int fg = -1;
  int bg = -1;
};

/// Reads a screen captured with `capture-pane -e` into rows of cells.
std::vector<std::vector<ColouredCell>> ParseColouredScreen(const std::string& text);

/// The cell of the first place where `text` starts in the parsed screen, or nothing.
std::optional<ColouredCell> CellOf(const std::vector<std::vector<ColouredCell>>& rows,
                                   std::u32string_view text);

}  // namespace xj

#endif  // XJ_HOST_TESTING_TMUX_SESSION_H_
