// The Windows console front end.
#include "host/console_host.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "host/status_row.h"
#include "platform/dos.h"
#include "platform/utf16.h"

namespace xj {

namespace {

/// Set by the console's control handler, which runs in a thread of its own: a Ctrl-C or
/// Ctrl-Break to deliver as a key, and the console window being closed. The handler is given no
/// context to reach the screen through, so these are flags of the file, as the terminal's
/// signal flags are.
std::atomic<int> g_ctrl_c{0};
std::atomic<bool> g_closing{false};

/// The exit status of a program whose console was closed, as for a hang-up on a terminal.
constexpr int kClosedExitStatus = 129;
/// How long the control handler holds a closing console, so that the program ends normally.
constexpr DWORD kCloseGraceMs = 4000;
/// The console's cursor sizes, in percent of the cell: the PC's line and block.
constexpr DWORD kLineCursorSize = 25;
constexpr DWORD kBlockCursorSize = 100;
/// How many input events one read takes.
constexpr DWORD kEventsPerRead = 64;
/// How long one wait for a key lasts before the screen and the flags are looked at again.
constexpr int kKeyWaitMs = 200;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_ctrl_c.fetch_add(1);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_closing.store(true);
      Sleep(kCloseGraceMs);
      return TRUE;
    default:
      return FALSE;
  }
}

void EndIfClosing() {
  if (g_closing.load()) EndProgram({kClosedExitStatus, false});
}

/// The line a window too small for the screen shows instead.
std::string SmallWindowLine(int rows, int cols) {
  return "xinjian needs " + std::to_string(kScreenCols) + " x " + std::to_string(kProgramRows) +
         " (this window: " + std::to_string(cols) + " x " + std::to_string(rows) + ")";
}

/// Whether the program runs on wine, whose console writes every cell's character as it is.
bool OnWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

CHAR_INFO CharInfoOf(const ConsoleCell& cell) {
  CHAR_INFO info;
  info.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
  info.Attributes = cell.attributes;
  return info;
}

}  // namespace

std::string ConsoleProblem() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
      !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    return "xinjian needs a console (standard input and output must be the console); "
           "use --keys FILE to run it without one";
  }
  return std::string();
}

void CatchConsoleEvents() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

ConsoleScreen::ConsoleScreen(const CellVideo& video, const Gb2312& gb)
    : video_(video),
      decoder_(gb),
      gb_(gb),
      second_half_(OnWine() ? SecondHalf::kZeroWidth : SecondHalf::kSameCharacter),
      rows_(kScreenRows) {
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  saved_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
  output_ = saved_output_;
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  if (GetConsoleMode(input_, &in_mode) && GetConsoleMode(output_, &out_mode)) {
    saved_input_mode_ = in_mode;
    saved_output_mode_ = out_mode;
    modes_saved_ = true;
  }
  // Keys as events: Ctrl-C as a key, no line editing or echo, no mouse or quick edit, and the
  // window's size changes reported.
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  // A screen buffer of its own, as a terminal's alternate screen: the user's comes back at the
  // end.
  HANDLE own =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (own != INVALID_HANDLE_VALUE && SetConsoleActiveScreenBuffer(own)) {
    own_buffer_ = own;
    output_ = own;
  } else if (own != INVALID_HANDLE_VALUE) {
    CloseHandle(own);
  }
  // Nothing written in the last column may move the cursor on or scroll.
  SetConsoleMode(output_, 0);
}

ConsoleScreen::~ConsoleScreen() {
  if (own_buffer_ != nullptr) {
    SetConsoleActiveScreenBuffer(saved_output_);
    CloseHandle(own_buffer_);
  }
  if (modes_saved_) {
    SetConsoleMode(input_, saved_input_mode_);
    SetConsoleMode(saved_output_, saved_output_mode_);
  }
}

ConsoleScreen::Window ConsoleScreen::ReadWindow() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  Window window;
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    window.left = info.srWindow.Left;
    window.top = info.srWindow.Top;
    window.cols = info.srWindow.Right - info.srWindow.Left + 1;
    window.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
  return window;
}

void ConsoleScreen::WriteCells(const Window& window, int rows) {
  CHAR_INFO cells[kScreenRows * kScreenCols];
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) cells[r * kScreenCols + c] = CharInfoOf(rows_[r][c]);
  }
  SMALL_RECT region = {static_cast<SHORT>(window.left), static_cast<SHORT>(window.top),
                       static_cast<SHORT>(window.left + kScreenCols - 1),
                       static_cast<SHORT>(window.top + rows - 1)};
  WriteConsoleOutputW(output_, cells, {kScreenCols, static_cast<SHORT>(rows)}, {0, 0}, &region);
}

void ConsoleScreen::Draw(bool force) {
  const Window window = ReadWindow();
  const bool moved = window.left != drawn_window_.left || window.top != drawn_window_.top ||
                     window.cols != drawn_window_.cols || window.rows != drawn_window_.rows;
  if (!force && !moved && !dirty_ && drawn_generation_ == video_.generation()) return;
  drawn_window_ = window;
  if (window.cols < kScreenCols || window.rows < kProgramRows) {
    // Too small: one line that says so, until the window is large enough again.
    const std::u16string line = Utf16OfUtf8(SmallWindowLine(window.rows, window.cols));
    const COORD origin = {static_cast<SHORT>(window.left), static_cast<SHORT>(window.top)};
    DWORD done = 0;
    const DWORD area = static_cast<DWORD>(window.cols > 0 ? window.cols : 0) *
                       static_cast<DWORD>(window.rows > 0 ? window.rows : 0);
    FillConsoleOutputCharacterW(output_, L' ', area, origin, &done);
    FillConsoleOutputAttribute(output_, 0x07, area, origin, &done);
    const DWORD shown = static_cast<DWORD>(
        std::min<size_t>(line.size(), static_cast<size_t>(window.cols > 0 ? window.cols : 0)));
    WriteConsoleOutputCharacterW(output_, reinterpret_cast<const WCHAR*>(line.data()), shown,
                                 origin, &done);
    drawn_generation_ = ~0ull;
    dirty_ = true;
    return;
  }
  for (int r = 0; r < kProgramRows; ++r) rows_[r] = ConsoleRowOf(video_, r, gb_, second_half_);
  const CursorShape shape = video_.cursor_shape();
  // The status row only where the window has a row below the program's.
  const bool status_shown = window.rows > kStatusRowIndex;
  if (status_shown) {
    rows_[kStatusRowIndex] =
        ConsoleStatusRow(StatusLine(status_, CursorShowsInsert(shape)), second_half_);
  }
  WriteCells(window, status_shown ? kScreenRows : kProgramRows);
  if (!shape_known_ || shape != drawn_shape_) {
    CONSOLE_CURSOR_INFO cursor;
    cursor.bVisible = (shape.start & kCursorHiddenBit) == 0;
    cursor.dwSize = IsBlockCursor(shape) ? kBlockCursorSize : kLineCursorSize;
    SetConsoleCursorInfo(output_, &cursor);
    drawn_shape_ = shape;
    shape_known_ = true;
  }
  const ScreenPos at = video_.GetCursor();
  SetConsoleCursorPosition(
      output_, {static_cast<SHORT>(window.left + at.col), static_cast<SHORT>(window.top + at.row)});
  drawn_generation_ = video_.generation();
  dirty_ = false;
}

void ConsoleScreen::SetStatus(const std::string& utf8) {
  if (utf8 == status_) return;
  status_ = utf8;
  dirty_ = true;
}

void ConsoleScreen::Bell() {
  DWORD done = 0;
  WriteConsoleW(output_, L"\a", 1, &done, nullptr);
}

void ConsoleScreen::Pump(int timeout_ms) {
  const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  if (WaitForSingleObject(input_, wait) != WAIT_OBJECT_0) return;
  INPUT_RECORD events[kEventsPerRead];
  DWORD count = 0;
  if (!ReadConsoleInputW(input_, events, kEventsPerRead, &count)) return;
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = events[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      dirty_ = true;
      continue;
    }
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    ConsoleKeyEvent event;
    event.down = key.bKeyDown != 0;
    event.repeat = key.wRepeatCount;
    event.virtual_key = key.wVirtualKeyCode;
    event.scan = key.wVirtualScanCode;
    event.ch = static_cast<char16_t>(key.uChar.UnicodeChar);
    event.state = key.dwControlKeyState;
    if (!decoder_.Feed(event)) Bell();
  }
}

uint16_t ConsoleKeyboard::ReadKey() {
  while (screen_.decoder().keys().empty()) {
    EndIfClosing();
    if (g_ctrl_c.exchange(0) > 0) {
      screen_.decoder().PushCtrlC();
      break;
    }
    screen_.Draw();
    screen_.Pump(kKeyWaitMs);
  }
  const ConsoleKey key = screen_.decoder().keys().front();
  screen_.decoder().keys().pop_front();
  shift_ = key.shift;
  return key.word;
}

std::optional<uint16_t> ConsoleKeyboard::PeekKey() {
  EndIfClosing();
  if (g_ctrl_c.exchange(0) > 0) screen_.decoder().PushCtrlC();
  if (screen_.decoder().keys().empty()) {
    screen_.Draw();
    screen_.Pump(0);
  }
  if (screen_.decoder().keys().empty()) return std::nullopt;
  return screen_.decoder().keys().front().word;
}

}  // namespace xj
