// The terminal host: shows the stand-in PC's cell screen in the user's terminal (colours, GB2312
// pairs as characters, the cursor in its shape) and reads the keyboard from it, byte by byte.
#ifndef XJ_HOST_TERMINAL_HOST_H_
#define XJ_HOST_TERMINAL_HOST_H_

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/terminal_info.h"
#include "host/terminal_keys.h"
#include "host/terminal_painter.h"
#include "platform/gb2312.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace xj {

/// Why a terminal cannot be used, or empty when it can. Facts are passed in, so the rule is
/// tested without a terminal. `locale_variable` is the environment variable that chose the
/// locale's character set (LC_ALL, LC_CTYPE or LANG), the one to set to mend it; `term` is the
/// TERM value, `described` whether the terminfo database describes it and `can_address` whether
/// it can move the cursor anywhere. The window's size is no problem: one smaller than 80 x 24
/// shows what it needs instead of the screen, at start-up as later, until it is made larger.
std::string TerminalProblem(bool stdin_is_tty, bool stdout_is_tty, const std::string& codeset,
                            const std::string& locale_variable, const std::string& term,
                            bool described, bool can_address);

/// Looks at the real terminal and returns `TerminalProblem` for it.
std::string CheckRealTerminal(const TerminalInfo& info);

/// How the width that the terminal gives the ambiguous characters is found.
enum class AmbiguousWidth {
  kMeasure,  ///< Written and measured with a question for the cursor position at start-up.
  kNarrow,   ///< One column.
  kWide,     ///< Two columns.
};

/// The environment variable that sets the width when the option does not.
inline constexpr char kAmbiguousWidthVariable[] = "XINJIAN_AMBIGUOUS_WIDTH";

/// The width chosen by the option's value (`1`, `2` or `auto`; empty when it is not given),
/// else by the environment variable's (the same values; nullptr when it is not set; any other
/// value is not taken), else measured.
AmbiguousWidth ChooseAmbiguousWidth(std::string_view option, const char* environment);

/// The user's terminal, for output and for input; restores the terminal when destroyed.
class TerminalScreen {
 public:
  TerminalScreen(const CellVideo& video, const Gb2312& gb, const TerminalInfo& info,
                 AmbiguousWidth width);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  /// Draws what changed since the last draw, and the cursor; `force` draws everything.
  void Draw(bool force = false);
  /// Sets the one-line host status shown on row 24, where the window has one.
  void SetStatus(const std::string& utf8);
  /// Rings the terminal's bell.
  void Bell();
  /// Reads terminal input for up to `timeout_ms` (-1: until something comes) into the decoder,
  /// with the rest of an unfinished key sequence after it.
  void Pump(int timeout_ms);
  /// The decoder of the terminal's input.
  TerminalKeyDecoder& decoder() { return decoder_; }
  /// True when ambiguous characters are taken to be two columns wide.
  bool wide_ambiguous() const { return painter_->look().wide_ambiguous; }

 private:
  /// Writes `questions` to the terminal, then asks where the cursor is, and takes its answers
  /// until that one comes or the wait is over; the cursor position, nothing when none came.
  std::optional<ScreenPos> AskCursorAfter(std::string_view questions);
  /// Reads what is waiting, for up to `timeout_ms`; false when nothing came.
  bool ReadInput(int timeout_ms);
  void Write(std::string_view bytes);
  void ReadWindowSize();

  const CellVideo& video_;
  TerminalKeyDecoder decoder_;
  std::optional<ScreenPainter> painter_;
  std::string end_;  ///< Sent when the terminal is given back.
  std::string status_;
  std::string out_;
  uint64_t drawn_generation_ = ~0ull;
  bool dirty_ = true;
  int rows_ = 0;
  int cols_ = 0;
  int lines_ = 0;  ///< The size the description gives, for a terminal that tells none.
  int columns_ = 0;
  struct termios saved_ = {};  ///< The terminal's settings before the program changed them.
  bool raw_ = false;
};

/// The keyboard of the terminal host; draws the screen before every wait for a key.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(TerminalScreen& screen) : screen_(screen) {}
  uint16_t ReadKey() override;
  std::optional<uint16_t> PeekKey() override;
  uint8_t ShiftFlags() override { return shift_; }

 private:
  TerminalScreen& screen_;
  uint8_t shift_ = 0;
};

/// Makes SIGTERM, SIGHUP and SIGQUIT end the program through its normal exit, so the terminal
/// is restored, and notes window size changes.
void CatchTerminationSignals();

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_HOST_H_
