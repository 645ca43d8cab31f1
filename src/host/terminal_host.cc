// The terminal front end.
#include "host/terminal_host.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "platform/dos.h"

namespace xj {

namespace {

volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_resized = 0;

void OnSignal(int sig) { g_signal = sig; }
void OnResize(int) { g_resized = 1; }

void EndIfSignalled() {
  if (g_signal != 0) EndProgram({128 + g_signal, false});
}

/// How long the rest of a key sequence may take to come after its first bytes.
constexpr int kSequenceWaitMs = 50;
/// How long the terminal may take to answer the question for the cursor position.
constexpr int kReportWaitMs = 500;
/// An ambiguous-width character: the frames' horizontal line.
constexpr std::string_view kAmbiguousProbe = "\xE2\x94\x80";

}  // namespace

std::string TerminalProblem(bool stdin_is_tty, bool stdout_is_tty, const std::string& codeset,
                            const std::string& locale_variable, const std::string& term,
                            bool described, bool can_address) {
  if (!stdin_is_tty || !stdout_is_tty) {
    return "xinjian needs a terminal (standard input and output must be a terminal); "
           "use --keys FILE to run it without one";
  }
  if (codeset != "UTF-8") {
    return "xinjian needs a UTF-8 locale to show Chinese text (the locale's character set is " +
           (codeset.empty() ? std::string("unknown") : codeset) + "); start it with " +
           locale_variable + "=C.UTF-8 or another UTF-8 locale";
  }
  if (!described) {
    return "xinjian does not know the terminal type TERM=" + term +
           " (the terminfo database has no description of it); start it with TERM=xterm or "
           "the type of your terminal";
  }
  if (!can_address) {
    return "xinjian needs a terminal that can move its cursor, which TERM=" + term +
           " cannot; start it with TERM=xterm or the type of your terminal";
  }
  return std::string();
}

std::string CheckRealTerminal(const TerminalInfo& info) {
  const char* codeset = nl_langinfo(CODESET);
  // The first of these that is set and not empty decides the character set.
  std::string locale_variable = "LANG";
  for (const char* name : {"LC_ALL", "LC_CTYPE"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale_variable = name;
      break;
    }
  }
  const char* term = std::getenv("TERM");
  return TerminalProblem(isatty(STDIN_FILENO) != 0, isatty(STDOUT_FILENO) != 0,
                         codeset ? codeset : "", locale_variable, term ? term : "", info.found,
                         info.can_address);
}

AmbiguousWidth ChooseAmbiguousWidth(std::string_view option, const char* environment) {
  auto choice = [](std::string_view value) -> std::optional<AmbiguousWidth> {
    if (value == "1") return AmbiguousWidth::kNarrow;
    if (value == "2") return AmbiguousWidth::kWide;
    if (value == "auto") return AmbiguousWidth::kMeasure;
    return std::nullopt;
  };
  if (std::optional<AmbiguousWidth> chosen = choice(option)) return *chosen;
  if (environment != nullptr) {
    if (std::optional<AmbiguousWidth> chosen = choice(environment)) return *chosen;
  }
  return AmbiguousWidth::kMeasure;
}

void CatchTerminationSignals() {
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
  // No restart: a wait for input ends, so that the screen is drawn for the new size.
  struct sigaction resize = {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);
}

TerminalScreen::TerminalScreen(const CellVideo& video, const Gb2312& gb, const TerminalInfo& info,
                               AmbiguousWidth width)
    : video_(video), decoder_(gb) {
  out_.reserve(1 << 16);
  lines_ = info.described_rows;
  columns_ = info.described_cols;
  for (const auto& [bytes, key] : info.keys) decoder_.AddSequence(bytes, key);
  if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
    struct termios raw = saved_;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0;
  }
  TerminalLook look;
  look.colours = PlanColours(info.colours, info.settable_palette);
  const char* term = std::getenv("TERM");
  look.cursor = CursorControlsFor(term ? term : "", info.has_shape, info.has_colour);
  // kitty under another TERM (tmux in kitty, or TERM=xterm-256color) draws the character under
  // a block cursor in the cursor's colour too: its own cursor colour shows the character.
  if (std::getenv("KITTY_WINDOW_ID") != nullptr) look.cursor.colour = false;
  // The alternate screen and the keypad's own sequences; no autowrap, so that nothing written
  // in the last column can scroll the screen.
  Write(info.start + "\x1b[?7l");
  // Questions to the terminal before anything is changed: the colours of the palette entries
  // to be set, where the description has no reset to put them back with, and how wide an
  // ambiguous character is. The question for the cursor position comes last, so that its answer
  // tells that the others have come.
  const ColourPlan& plan = look.colours;
  const bool read_palette = plan.redefine_count > 0 && info.reset_palette.empty();
  const bool measure = width == AmbiguousWidth::kMeasure;
  std::string questions;
  if (read_palette) {
    decoder_.ExpectColourReports();
    for (int i = 0; i < plan.redefine_count; ++i)
      questions += PaletteQuestion(plan.redefine[i].number);
  }
  if (measure) {
    // Written in column 0, the character leaves the cursor after it.
    questions += "\x1b[H";
    questions += kAmbiguousProbe;
  }
  std::optional<ScreenPos> answer;
  if (!questions.empty()) answer = AskCursorAfter(questions);
  look.wide_ambiguous = measure ? answer && answer->col >= 2 : width == AmbiguousWidth::kWide;
  PaletteReadings read;
  for (int i = 0; i < plan.redefine_count; ++i)
    read[i] = decoder_.colour_report(plan.redefine[i].number);
  std::string palette;
  for (int i = 0; i < plan.redefine_count; ++i) palette += PaletteSequence(info, plan.redefine[i]);
  Write(palette);
  end_ = "\x1b[0m" + look.cursor.reset_shape;
  if (look.cursor.colour) end_ += "\x1b]112\x07";
  end_ += PaletteRestoreSequence(info, plan, read);
  // Without an alternate screen the program's screen is cleared when it ends.
  if (info.start.find("\x1b[?1049h") == std::string::npos) end_ += "\x1b[H\x1b[2J";
  end_ += "\x1b[?7h\x1b[?25h" + info.end;
  painter_.emplace(gb, std::move(look));
  ReadWindowSize();
}

TerminalScreen::~TerminalScreen() {
  Write(end_);
  if (raw_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
}

void TerminalScreen::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TerminalScreen::ReadWindowSize() {
  struct winsize ws = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  } else {
    // A terminal that does not tell its size has the size its description gives.
    rows_ = lines_;
    cols_ = columns_;
  }
}

std::optional<ScreenPos> TerminalScreen::AskCursorAfter(std::string_view questions) {
  std::string asked(questions);
  asked += "\x1b[6n";
  decoder_.ExpectCursorReport();
  Write(asked);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReportWaitMs);
  while (!decoder_.cursor_report()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) break;
    Pump(static_cast<int>(left));
  }
  // An answer that comes too late is taken as keys.
  decoder_.ExpectNoReports();
  return decoder_.cursor_report();
}

void TerminalScreen::Draw(bool force) {
  if (g_resized != 0) {
    g_resized = 0;
    ReadWindowSize();
    painter_->Invalidate();
    dirty_ = true;
  }
  if (force) {
    painter_->Invalidate();
    dirty_ = true;
  }
  if (!dirty_ && drawn_generation_ == video_.generation()) return;
  out_.clear();
  painter_->Paint(video_, status_, rows_, cols_, &out_);
  Write(out_);
  drawn_generation_ = video_.generation();
  dirty_ = false;
}

void TerminalScreen::SetStatus(const std::string& utf8) {
  if (utf8 == status_) return;
  status_ = utf8;
  dirty_ = true;
}

void TerminalScreen::Bell() { Write("\x07"); }

bool TerminalScreen::ReadInput(int timeout_ms) {
  struct pollfd in = {STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0) return false;
  uint8_t bytes[256];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n == 0) EndProgram({0, false});  // the terminal has gone
  if (n < 0) return false;
  for (ssize_t i = 0; i < n; ++i) {
    if (decoder_.Feed(bytes[i]) == DecodeResult::kMissingCharacter) Bell();
  }
  return true;
}

void TerminalScreen::Pump(int timeout_ms) {
  if (!ReadInput(timeout_ms)) return;
  while (decoder_.pending()) {
    if (!ReadInput(kSequenceWaitMs)) decoder_.Timeout();
  }
}

uint16_t TerminalKeyboard::ReadKey() {
  while (screen_.decoder().keys().empty()) {
    EndIfSignalled();
    screen_.Draw();
    screen_.Pump(200);
  }
  TerminalKey key = screen_.decoder().keys().front();
  screen_.decoder().keys().pop_front();
  shift_ = key.shift;
  return key.word;
}

std::optional<uint16_t> TerminalKeyboard::PeekKey() {
  EndIfSignalled();
  if (screen_.decoder().keys().empty()) {
    screen_.Draw();
    screen_.Pump(0);
  }
  if (screen_.decoder().keys().empty()) return std::nullopt;
  return screen_.decoder().keys().front().word;
}

}  // namespace xj
