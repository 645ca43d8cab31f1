// The Windows console host: shows the stand-in PC's cell screen in the console window with
// WriteConsoleOutputW (the attribute byte as the console's colour byte, GB2312 pairs as characters
// two cells wide, the cursor in its shape) and reads the keyboard from its key events. Ctrl-C
// and Ctrl-Break reach the program as the Ctrl-C key, never as the end of the process. Only on
// Windows.
#ifndef XJ_HOST_CONSOLE_HOST_H_
#define XJ_HOST_CONSOLE_HOST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/console_cells.h"
#include "host/console_keys.h"
#include "platform/gb2312.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace xj {

/// Why the console cannot be used, or empty when it can: the program needs a console for its
/// input and its output.
std::string ConsoleProblem();

/// The console window, for output and for input; restores the console when destroyed.
class ConsoleScreen {
 public:
  ConsoleScreen(const CellVideo& video, const Gb2312& gb);
  ~ConsoleScreen();
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  /// Draws the screen if it changed since the last draw, and the cursor; `force` draws it anew.
  void Draw(bool force = false);
  /// Sets the one-line host status shown on row 24, where the window has one, with the insert
  /// mode that the cursor's shape tells at its right end.
  void SetStatus(const std::string& utf8);
  /// Rings the console's bell.
  void Bell();
  /// Takes the console's input for up to `timeout_ms` (-1: until something comes) into the
  /// decoder; a resize draws the screen anew.
  void Pump(int timeout_ms);
  /// The decoder of the console's key events.
  ConsoleKeyDecoder& decoder() { return decoder_; }

 private:
  /// The console's window: its top left cell in the buffer and its size.
  struct Window {
    int left = 0;
    int top = 0;
    int cols = 0;
    int rows = 0;
  };
  Window ReadWindow() const;
  /// Writes the first `rows` rows of `rows_` to the window at its top left.
  void WriteCells(const Window& window, int rows);

  const CellVideo& video_;
  ConsoleKeyDecoder decoder_;
  const Gb2312& gb_;
  SecondHalf second_half_;
  void* input_ = nullptr;       ///< The console's input handle.
  void* output_ = nullptr;      ///< The screen buffer drawn on.
  void* own_buffer_ = nullptr;  ///< A screen buffer of the program's own, while it runs.
  void* saved_output_ = nullptr;
  unsigned long saved_input_mode_ = 0;
  unsigned long saved_output_mode_ = 0;
  bool modes_saved_ = false;
  std::string status_;
  std::vector<ConsoleRow> rows_;
  uint64_t drawn_generation_ = ~0ull;
  bool dirty_ = true;
  Window drawn_window_;
  CursorShape drawn_shape_;
  bool shape_known_ = false;
};

/// The keyboard of the console host; draws the screen before every wait for a key.
class ConsoleKeyboard : public Keyboard {
 public:
  explicit ConsoleKeyboard(ConsoleScreen& screen) : screen_(screen) {}
  uint16_t ReadKey() override;
  std::optional<uint16_t> PeekKey() override;
  uint8_t ShiftFlags() override { return shift_; }

 private:
  ConsoleScreen& screen_;
  uint8_t shift_ = 0;
};

/// Makes Ctrl-C and Ctrl-Break keys of the program, and closing the console window end it
/// through its normal exit.
void CatchConsoleEvents();

}  // namespace xj

#endif  // XJ_HOST_CONSOLE_HOST_H_
