// Turns the bytes that a terminal sends into BIOS key words, with GB2312 characters as two keys.
// It knows the escape sequences that terminals send for function, cursor and editing keys
// (xterm, rxvt, the Linux console, PuTTY, screen and tmux, with Shift, Ctrl and Alt), and those
// that the terminal's own description names. Fed one byte at a time, so it is tested without a
// terminal.
#ifndef XJ_HOST_TERMINAL_KEYS_H_
#define XJ_HOST_TERMINAL_KEYS_H_

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/terminal_colours.h"
#include "platform/gb2312.h"
#include "platform/video.h"

namespace xj {

/// A key word with the shift flags that go with it.
struct TerminalKey {
  uint16_t word = 0;
  uint8_t shift = 0;
  bool operator==(const TerminalKey&) const = default;
};

/// What the decoder made of a byte.
enum class DecodeResult {
  kKeys,              ///< One or more keys were decoded.
  kPending,           ///< The byte is part of a sequence or character that is not complete yet.
  kIgnored,           ///< Nothing came of it (an unknown sequence, a stray byte).
  kMissingCharacter,  ///< A character that GB2312 lacks.
  kCursorReport,      ///< The terminal's answer to a question for the cursor position.
  kColourReport,      ///< The terminal's answer to a question for a palette entry.
};

/// Decodes terminal input, byte by byte, into key words.
class TerminalKeyDecoder {
 public:
  explicit TerminalKeyDecoder(const Gb2312& gb) : gb_(gb) {}

  /// Adds a sequence that the terminal's description gives for a key; such sequences are looked
  /// for before the common ones. Sequences that do not start with ESC, or are too long, are left
  /// out. Returns false when the table is full.
  bool AddSequence(std::string_view bytes, TerminalKey key);
  /// Takes one byte from the terminal.
  DecodeResult Feed(uint8_t byte);
  /// No byte came for a while: what is held is taken as it stands. A lone ESC is the Esc key,
  /// ESC with '[' or 'O' is Esc and '[' or Alt-O; an unfinished longer sequence is dropped.
  DecodeResult Timeout();
  /// True while bytes of an unfinished sequence or character are held.
  bool pending() const { return held_ > 0 || utf8_needed_ > 0 || in_report_; }
  /// Takes the next answer of the form ESC [ row ; col R as a cursor position report instead of
  /// a key (it is F3 with shift keys otherwise).
  void ExpectCursorReport() { expect_report_ = true; }
  /// The last cursor position report, counted from 0.
  std::optional<ScreenPos> cursor_report() const { return report_; }
  /// Takes what comes as ESC ] ... BEL or ESC ] ... ESC \ as the terminal's answers, until the
  /// next cursor position report (which the terminal sends after them when it is asked last):
  /// ESC ] 4 ; n ; rgb:R/G/B is the colour of palette entry n; any other answer is dropped.
  void ExpectColourReports() { expect_colours_ = true; }
  /// Takes no more answers: what comes later is keys (F3 with shift keys, Alt with ]).
  void ExpectNoReports() {
    expect_report_ = false;
    expect_colours_ = false;
  }
  /// The colour that the terminal reported for palette entry `number`, if it did.
  std::optional<Rgb> colour_report(int number) const;
  /// Keys decoded and not yet taken.
  std::deque<TerminalKey>& keys() { return keys_; }

 private:
  /// The longest sequence held; anything longer is dropped.
  static constexpr size_t kMaxSequence = 24;
  struct Sequence {
    std::array<uint8_t, kMaxSequence> bytes{};
    uint8_t length = 0;
    TerminalKey key;
  };

  /// A character as the terminal delivers it; `after_escape` when it came right after an ESC
  /// (Alt held).
  DecodeResult Character(char32_t ch, bool after_escape = false);
  /// Looks at the sequence held after a byte was added to it.
  DecodeResult Resolve();
  /// Decodes a complete ESC [ sequence: `body` is what follows the '['.
  DecodeResult ControlSequence(std::string_view body);
  /// Decodes a complete ESC O sequence: `body` is what follows the 'O'.
  DecodeResult SingleShift(std::string_view body);
  DecodeResult Push(TerminalKey key);
  std::string_view Held() const {
    return std::string_view(reinterpret_cast<const char*>(held_bytes_.data()), held_);
  }
  void Drop() { held_ = 0; }
  /// Takes one byte of an answer that began with ESC ].
  DecodeResult ReportByte(uint8_t byte);
  /// Reads a complete answer (what came between ESC ] and its end).
  DecodeResult FinishReport();

  const Gb2312& gb_;
  std::deque<TerminalKey> keys_;
  std::array<Sequence, 48> table_{};
  size_t table_size_ = 0;
  std::array<uint8_t, kMaxSequence> held_bytes_{};
  size_t held_ = 0;
  char32_t utf8_ = 0;
  int utf8_needed_ = 0;
  bool expect_report_ = false;
  std::optional<ScreenPos> report_;
  /// The longest answer kept; the rest of a longer one is dropped.
  static constexpr size_t kMaxReport = 64;
  bool expect_colours_ = false;
  bool in_report_ = false;
  /// An ESC came inside the answer: its end when a backslash follows.
  bool report_escape_ = false;
  std::array<uint8_t, kMaxReport> report_bytes_{};
  size_t report_length_ = 0;
  std::array<Rgb, 256> colours_{};
  std::bitset<256> colours_known_;
};

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_KEYS_H_
