// The terminal host: shows the stand-in PC's cell screen in the user's terminal with ncurses
// (colours, GB2312 pairs as wide characters, the cursor), and reads the keyboard from it.
#ifndef XJ_HOST_TERMINAL_HOST_H_
#define XJ_HOST_TERMINAL_HOST_H_

#include <string>

#include "host/terminal_keys.h"
#include "platform/gb2312.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace xj {

/// Why a terminal cannot be used, or empty when it can. Facts are passed in, so the rule is
/// tested without a terminal. `locale_variable` is the environment variable that chose the
/// locale's character set (LC_ALL, LC_CTYPE or LANG), the one to set to mend it.
std::string TerminalProblem(bool stdin_is_tty, bool stdout_is_tty, const std::string& codeset,
                            const std::string& locale_variable, int rows, int cols);

/// Looks at the real terminal and returns `TerminalProblem` for it.
std::string CheckRealTerminal();

/// The ncurses screen; restores the terminal when destroyed.
class TerminalScreen {
 public:
  TerminalScreen(const CellVideo& video, const Gb2312& gb);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  /// Draws what changed since the last draw, and the cursor.
  void Draw(bool force = false);
  /// Sets the one-line host status shown on row 24.
  void SetStatus(const std::string& utf8);
  /// Rings the terminal's bell.
  void Bell();

 private:
  int PairFor(uint8_t attr) const;
  void DrawRow(int row);

  const CellVideo& video_;
  const Gb2312& gb_;
  std::string status_;
  uint64_t drawn_generation_ = ~0ull;
  bool bright_colours_ = false;
  bool ended_ = false;
};

/// The keyboard of the terminal host; draws the screen before every wait for a key.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(TerminalScreen& screen, const Gb2312& gb) : screen_(screen), decoder_(gb) {}
  uint16_t ReadKey() override;
  std::optional<uint16_t> PeekKey() override;
  uint8_t ShiftFlags() override { return shift_; }

 private:
  /// Reads terminal input for up to `timeout_ms` (-1: until something comes) into the decoder.
  void Pump(int timeout_ms);

  TerminalScreen& screen_;
  TerminalKeyDecoder decoder_;
  uint8_t shift_ = 0;
};

/// Makes SIGTERM, SIGHUP and SIGQUIT end the program through its normal exit, so the terminal
/// is restored.
void CatchTerminationSignals();

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_HOST_H_
