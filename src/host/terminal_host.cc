// The ncurses front end.
#include "host/terminal_host.h"

#ifndef _XOPEN_SOURCE_EXTENDED
// Has to be defined before curses.h is included, to make its wide-character calls available.
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cwchar>

#include "platform/dos.h"
#include "platform/screen_dump.h"

namespace xj {

namespace {

// The handler only stores the number here, as little else is allowed in a signal handler.
// ThrowIfSignalled acts on it later from ordinary code.
volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int sig) { g_signal = sig; }

// Colour numbers of the PC palette's eight base colours in curses order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void ThrowIfSignalled() {
  // Follows the shell's convention for signals: SIGTERM, number 15, gives exit code 143.
  if (g_signal != 0) throw ProgramExit{128 + g_signal, false};
}

}  // namespace

// Reports only the first problem found. The terminal test leads because redirected output has no
// window size and would otherwise be called too small.
std::string TerminalProblem(bool stdin_is_tty, bool stdout_is_tty, const std::string& codeset,
                            const std::string& locale_variable, int rows, int cols) {
  if (!stdin_is_tty || !stdout_is_tty) {
    return "xinjian needs a terminal (standard input and output must be a terminal); "
           "use --keys FILE to run it without one";
  }
  if (codeset != "UTF-8") {
    return "xinjian needs a UTF-8 locale to show Chinese text (the locale's character set is " +
           (codeset.empty() ? std::string("unknown") : codeset) + "); start it with " +
           locale_variable + "=C.UTF-8 or another UTF-8 locale";
  }
  if (rows < 25 || cols < 80) {
    return "xinjian needs a terminal of at least 80 x 25 (this one is " + std::to_string(cols) +
           " x " + std::to_string(rows) + "); make the window larger";
  }
  return std::string();
}

std::string CheckRealTerminal() {
  struct winsize ws = {};
  int rows = 0;
  int cols = 0;
  // If the size cannot be read, it stays 0 x 0 and fails the size test.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  const char* codeset = nl_langinfo(CODESET);
  // The first of these that is set and not empty decides the character set.
  std::string locale_variable = "LANG";
  // The advice must name the variable that wins: while LC_ALL is set, changing LANG would have no
  // effect.
  for (const char* name : {"LC_ALL", "LC_CTYPE"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale_variable = name;
      break;
    }
  }
  return TerminalProblem(isatty(STDIN_FILENO) != 0, isatty(STDOUT_FILENO) != 0,
                         codeset ? codeset : "", locale_variable, rows, cols);
}

void CatchTerminationSignals() {
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

TerminalScreen::TerminalScreen(const CellVideo& video, const Gb2312& gb) : video_(video), gb_(gb) {
  initscr();
  // Raw mode delivers Ctrl-C and Ctrl-Z as characters instead of signals.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Shortens the wait, in milliseconds, by which curses tells a lone ESC from the start of a
  // function key sequence.
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    bright_colours_ = COLORS >= 16;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        // Pair 0 is the terminal's default, so numbering starts at 1 and runs to 1 + 7 * 16 + 15 =
        // 128. Pairs beyond the terminal's limit are left out, and PairFor maps them to 0.
        int pair = 1 + bg * 16 + fg;
        if (pair >= COLOR_PAIRS) continue;
        short fg_colour = kCursesColour[fg & 7];
        if (fg >= 8 && bright_colours_) fg_colour = static_cast<short>(fg_colour + 8);
        init_pair(static_cast<short>(pair), fg_colour, kCursesColour[bg]);
      }
    }
  }
}

TerminalScreen::~TerminalScreen() {
  if (!ended_) {
    endwin();
    ended_ = true;
  }
}

int TerminalScreen::PairFor(uint8_t attr) const {
  // Uses the constructor's numbering: attribute 0x1F is background 1 and foreground 15, so pair
  // 32. The mask drops bit 7, so 0x9F gives the same pair.
  int pair = 1 + ((attr >> 4) & 7) * 16 + (attr & 0x0F);
  return pair < COLOR_PAIRS ? pair : 0;
}

void TerminalScreen::DrawRow(int row) {
  // Puts one character with the colours of `cell` at `col`.
  auto put = [&](int col, wchar_t ch, const Cell& cell) {
    attr_t attrs = A_NORMAL;
    // Bold stands in for the bright foregrounds where the terminal has fewer than 16 colours.
    if ((cell.attr & 0x08) && !bright_colours_) attrs |= A_BOLD;
    short pair = static_cast<short>(has_colors() ? PairFor(cell.attr) : 0);
    wchar_t text[2] = {ch, 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &cc);
  };
  for (int c = 0; c < kScreenCols; ++c) {
    const Cell& cell = video_.At({row, c});
    // A high byte in the last column has no cell after it to pair with, so it is drawn alone.
    if (cell.ch < 0x80 || c + 1 == kScreenCols) {
      put(c, static_cast<wchar_t>(SingleCellGlyph(cell.ch)), cell);
      continue;
    }
    // A pair always takes its two cells: a wide character, or a narrow one and a blank, or
    // '?' in both when it stands for no character.
    const Cell& trail = video_.At({row, c + 1});
    const wchar_t ch = static_cast<wchar_t>(gb_.Decode(cell.ch, trail.ch));
    if (ch != 0 && wcwidth(ch) == 2) {
      put(c, ch, cell);
    } else {
      put(c, ch != 0 ? ch : L'?', cell);
      put(c + 1, ch != 0 ? L' ' : L'?', trail);
    }
    // Skips the second cell of the pair, in addition to the loop's own step.
    ++c;
  }
}

void TerminalScreen::Draw(bool force) {
  // The generation number tells whether the cells changed since the last draw, which makes
  // repeated calls from the polling loops cheap.
  if (!force && drawn_generation_ == video_.generation()) return;
  for (int r = 0; r < kScreenRows - 1; ++r) DrawRow(r);
  // Row 24 is never written by the program: it carries the host status.
  move(kScreenRows - 1, 0);
  clrtoeol();
  attron(A_REVERSE);
  mvaddnstr(kScreenRows - 1, 0, status_.c_str(), -1);
  attroff(A_REVERSE);
  ScreenPos cursor = video_.GetCursor();
  // Writing the status moved the curses cursor, so it is put back where the program has it.
  move(cursor.row, cursor.col);
  curs_set(1);
  refresh();
  drawn_generation_ = video_.generation();
}

void TerminalScreen::SetStatus(const std::string& utf8) {
  status_ = utf8;
  // Marks the drawn state as stale, so the next Draw repaints although the video has not changed.
  drawn_generation_ = ~0ull;
}

void TerminalScreen::Bell() { beep(); }

// Waits up to timeout_ms for one input event and lets the decoder turn it into queued keys. It may
// queue nothing, so callers check the queue again afterwards.
void TerminalKeyboard::Pump(int timeout_ms) {
  timeout(timeout_ms);
  wint_t ch = 0;
  int got = get_wch(&ch);
  if (got == ERR) return;
  DecodeResult result;
  if (got == KEY_CODE_YES) {
    result = decoder_.FunctionKey(static_cast<int>(ch));
  } else if (ch == 0x1B) {
    // ESC and a character right after it is Alt with that character.
    timeout(30);
    wint_t next = 0;
    int more = get_wch(&next);
    // Nothing followed within 30 ms, so it was the Esc key itself.
    if (more == ERR) {
      decoder_.Escape();
      result = DecodeResult::kKeys;
    } else if (more == KEY_CODE_YES) {
      // A function key right after ESC counts as two keys, Esc first.
      decoder_.Escape();
      result = decoder_.FunctionKey(static_cast<int>(next));
    } else {
      result = decoder_.Character(static_cast<char32_t>(next), true);
    }
  } else {
    result = decoder_.Character(static_cast<char32_t>(ch));
  }
  if (result == DecodeResult::kMissingCharacter) screen_.Bell();
  if (result == DecodeResult::kResize) screen_.Draw(true);
}

uint16_t TerminalKeyboard::ReadKey() {
  // The 200 ms limit on each wait lets a signal be noticed while no key is pressed. Drawing comes
  // before the wait so that the user sees what is being asked.
  while (decoder_.keys().empty()) {
    ThrowIfSignalled();
    screen_.Draw();
    Pump(200);
  }
  TerminalKey key = decoder_.keys().front();
  decoder_.keys().pop_front();
  // Updated only when a key is taken, so it belongs to the last key returned and not to one merely
  // peeked at.
  shift_ = key.shift;
  return key.word;
}

std::optional<uint16_t> TerminalKeyboard::PeekKey() {
  ThrowIfSignalled();
  if (decoder_.keys().empty()) {
    screen_.Draw();
    // Does not wait for input, apart from up to 30 ms after an ESC. The key found stays queued for
    // ReadKey.
    Pump(0);
  }
  if (decoder_.keys().empty()) return std::nullopt;
  return decoder_.keys().front().word;
}

}  // namespace xj
