// Terminal input to BIOS key words.
#include "host/terminal_keys.h"

#include <algorithm>
#include <charconv>

#include "platform/keyboard.h"

namespace xj {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kDelByte = 0x7F;
constexpr uint8_t kBelByte = 0x07;

/// One component of an X colour specification: one to four hexadecimal digits, scaled to 0-255.
std::optional<uint8_t> ColourComponent(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  const unsigned most = (1u << (4 * digits.size())) - 1;
  return static_cast<uint8_t>((value * 255 + most / 2) / most);
}

/// Reads "4;n;rgb:R/G/B" into the entry's number and colour.
bool ReadColourAnswer(std::string_view answer, int* number, Rgb* colour) {
  if (!answer.starts_with("4;")) return false;
  answer.remove_prefix(2);
  const size_t semicolon = answer.find(';');
  if (semicolon == std::string_view::npos) return false;
  auto [end, ec] = std::from_chars(answer.data(), answer.data() + semicolon, *number);
  if (ec != std::errc() || end != answer.data() + semicolon || *number < 0 || *number > 255) {
    return false;
  }
  std::string_view spec = answer.substr(semicolon + 1);
  if (!spec.starts_with("rgb:")) return false;
  spec.remove_prefix(4);
  uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    const size_t slash = i < 2 ? spec.find('/') : spec.size();
    if (slash == std::string_view::npos) return false;
    std::optional<uint8_t> part = ColourComponent(spec.substr(0, slash));
    if (!part) return false;
    parts[i] = *part;
    spec.remove_prefix(i < 2 ? slash + 1 : slash);
  }
  *colour = {parts[0], parts[1], parts[2]};
  return true;
}

/// The shift flags that an xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8) names.
uint8_t ModifierFlags(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  uint8_t flags = 0;
  if (bits & 1) flags |= shift::kLeftShift;
  if (bits & (2 | 8)) flags |= shift::kAlt;
  if (bits & 4) flags |= shift::kCtrl;
  return flags;
}

/// A function key with shift keys held.
TerminalKey FunctionKey(int n, uint8_t flags) { return {FunctionKeyWord(n, flags), flags}; }

/// A cursor or editing key with shift keys held.
TerminalKey CursorKey(uint16_t plain, uint8_t flags) {
  return {CursorKeyWord(plain, flags), flags};
}

/// The keys of ESC [ n ~: the editing keys, F1 to F12, and F13 to F20, which the Linux console
/// and rxvt send for Shift with F3 to F10.
std::optional<TerminalKey> TildeKey(int n, uint8_t flags) {
  struct Editing {
    int n;
    uint16_t plain;
  };
  static constexpr Editing kEditing[] = {
      {1, keys::kHome}, {2, keys::kInsert}, {3, keys::kDelete}, {4, keys::kEnd},
      {5, keys::kPgUp}, {6, keys::kPgDn},   {7, keys::kHome},   {8, keys::kEnd},
  };
  for (const Editing& e : kEditing) {
    if (e.n == n) return CursorKey(e.plain, flags);
  }
  struct Function {
    int n;
    int key;
    bool shifted;
  };
  static constexpr Function kFunctions[] = {
      {11, 1, false},  {12, 2, false},  {13, 3, false}, {14, 4, false}, {15, 5, false},
      {17, 6, false},  {18, 7, false},  {19, 8, false}, {20, 9, false}, {21, 10, false},
      {23, 11, false}, {24, 12, false}, {25, 3, true},  {26, 4, true},  {28, 5, true},
      {29, 6, true},   {31, 7, true},   {32, 8, true},  {33, 9, true},  {34, 10, true},
  };
  for (const Function& f : kFunctions) {
    if (f.n == n) {
      return FunctionKey(f.key,
                         f.shifted ? static_cast<uint8_t>(flags | shift::kLeftShift) : flags);
    }
  }
  return std::nullopt;
}

/// The cursor key of a final letter A to D, H and F, or nothing.
std::optional<uint16_t> CursorFinal(char final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    default:
      return std::nullopt;
  }
}

/// Reads up to two numbers separated by ';' from the parameters of a sequence; false when they
/// hold anything else.
bool ReadParameters(std::string_view text, int* first, int* second) {
  *first = -1;
  *second = -1;
  int* target = first;
  for (char c : text) {
    if (c == ';') {
      if (target == second) return false;
      target = second;
    } else if (c >= '0' && c <= '9') {
      *target = std::min((*target < 0 ? 0 : *target) * 10 + (c - '0'), 9999);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool TerminalKeyDecoder::AddSequence(std::string_view bytes, TerminalKey key) {
  if (bytes.size() < 2 || bytes.size() > kMaxSequence ||
      static_cast<uint8_t>(bytes[0]) != kEscByte) {
    return true;
  }
  if (table_size_ == table_.size()) return false;
  Sequence& s = table_[table_size_++];
  std::copy(bytes.begin(), bytes.end(), s.bytes.begin());
  s.length = static_cast<uint8_t>(bytes.size());
  s.key = key;
  return true;
}

DecodeResult TerminalKeyDecoder::Push(TerminalKey key) {
  keys_.push_back(key);
  return DecodeResult::kKeys;
}

std::optional<Rgb> TerminalKeyDecoder::colour_report(int number) const {
  if (number < 0 || number >= static_cast<int>(colours_.size()) || !colours_known_[number]) {
    return std::nullopt;
  }
  return colours_[number];
}

DecodeResult TerminalKeyDecoder::ReportByte(uint8_t byte) {
  if (report_escape_) {
    report_escape_ = false;
    if (byte == '\\') return FinishReport();
    // Not an answer after all: the ESC begins what comes next.
    in_report_ = false;
    Feed(kEscByte);
    return Feed(byte);
  }
  if (byte == kBelByte) return FinishReport();
  if (byte == kEscByte) {
    report_escape_ = true;
    return DecodeResult::kPending;
  }
  if (report_length_ < kMaxReport) report_bytes_[report_length_++] = byte;
  return DecodeResult::kPending;
}

DecodeResult TerminalKeyDecoder::FinishReport() {
  in_report_ = false;
  const std::string_view answer(reinterpret_cast<const char*>(report_bytes_.data()),
                                report_length_);
  int number = 0;
  Rgb colour;
  if (report_length_ == kMaxReport || !ReadColourAnswer(answer, &number, &colour)) {
    return DecodeResult::kIgnored;
  }
  colours_[number] = colour;
  colours_known_[number] = true;
  return DecodeResult::kColourReport;
}

DecodeResult TerminalKeyDecoder::Feed(uint8_t byte) {
  if (in_report_) return ReportByte(byte);
  if (utf8_needed_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_ = utf8_ << 6 | (byte & 0x3F);
      if (--utf8_needed_ > 0) return DecodeResult::kPending;
      return Character(utf8_);
    }
    // A broken character is dropped; the byte starts afresh.
    utf8_needed_ = 0;
  }
  if (held_ > 0) {
    held_bytes_[held_++] = byte;
    return Resolve();
  }
  if (byte == kEscByte) {
    held_bytes_[held_++] = byte;
    return DecodeResult::kPending;
  }
  if (byte < 0x80) return Character(byte);
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8_ = byte & 0x1F;
    utf8_needed_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8_ = byte & 0x0F;
    utf8_needed_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8_ = byte & 0x07;
    utf8_needed_ = 3;
  } else {
    return DecodeResult::kIgnored;
  }
  return DecodeResult::kPending;
}

DecodeResult TerminalKeyDecoder::Resolve() {
  const std::string_view held = Held();
  // The terminal's own sequences first.
  const Sequence* exact = nullptr;
  bool longer = false;
  for (size_t i = 0; i < table_size_; ++i) {
    const Sequence& s = table_[i];
    std::string_view bytes(reinterpret_cast<const char*>(s.bytes.data()), s.length);
    if (bytes == held) {
      exact = &s;
    } else if (bytes.size() > held.size() && bytes.starts_with(held)) {
      longer = true;
    }
  }
  if (exact != nullptr && !longer) {
    Drop();
    return Push(exact->key);
  }
  if (longer) return DecodeResult::kPending;

  const uint8_t last = held_bytes_[held_ - 1];
  if (held_ == 2) {
    if (last == '[' || last == 'O') return DecodeResult::kPending;
    if (last == ']' && expect_colours_) {
      Drop();
      in_report_ = true;
      report_escape_ = false;
      report_length_ = 0;
      return DecodeResult::kPending;
    }
    Drop();
    if (last == kEscByte) {
      // ESC ESC: the first is the Esc key, the second may begin a sequence.
      held_bytes_[held_++] = last;
      return Push({keys::kEsc, 0});
    }
    if (last < 0x80) return Character(last, true);
    Push({keys::kEsc, 0});
    Feed(last);
    return DecodeResult::kKeys;
  }
  if (held_ >= kMaxSequence || last < 0x20 || last >= kDelByte) {
    Drop();
    return DecodeResult::kIgnored;
  }
  const std::string_view body = held.substr(2);
  if (held_bytes_[1] == '[') {
    if (body == "[") return DecodeResult::kPending;  // the Linux console's F1 to F5
    // Parameter and intermediate bytes go on; '$' ends rxvt's sequences of Shift.
    if (last != '$' && last < 0x40) return DecodeResult::kPending;
  } else if ((last >= '0' && last <= '9') || last == ';') {
    return DecodeResult::kPending;
  }
  char body_copy[kMaxSequence];
  std::copy(body.begin(), body.end(), body_copy);
  const std::string_view complete(body_copy, body.size());
  const bool control = held_bytes_[1] == '[';
  Drop();
  return control ? ControlSequence(complete) : SingleShift(complete);
}

DecodeResult TerminalKeyDecoder::ControlSequence(std::string_view body) {
  const char final = body.back();
  if (body.size() == 2 && body[0] == '[') {
    // ESC [ [ A to E: the Linux console's F1 to F5.
    if (final >= 'A' && final <= 'E') return Push(FunctionKey(final - 'A' + 1, 0));
    return DecodeResult::kIgnored;
  }
  int first = -1;
  int second = -1;
  if (!ReadParameters(body.substr(0, body.size() - 1), &first, &second)) {
    return DecodeResult::kIgnored;
  }
  uint8_t flags = ModifierFlags(second);
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      // rxvt marks Shift with '$', Ctrl with '^' and both with '@'.
      if (final == '$' || final == '@') flags |= shift::kLeftShift;
      if (final == '^' || final == '@') flags |= shift::kCtrl;
      if (std::optional<TerminalKey> key = TildeKey(first, flags)) return Push(*key);
      return DecodeResult::kIgnored;
    }
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      if (final == 'R' && expect_report_ && first >= 1 && second >= 1) {
        expect_report_ = false;
        expect_colours_ = false;  // the answers asked before it have come
        report_ = ScreenPos{first - 1, second - 1};
        return DecodeResult::kCursorReport;
      }
      if (first > 1) return DecodeResult::kIgnored;
      return Push(FunctionKey(final - 'P' + 1, flags));
    case 'Z':
      return Push({keys::kShiftTab, shift::kLeftShift});
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt's Shift with the arrows.
      return Push(CursorKey(*CursorFinal(static_cast<char>(final - 'a' + 'A')), shift::kLeftShift));
    default:
      if (std::optional<uint16_t> plain = CursorFinal(final)) {
        return Push(CursorKey(*plain, flags));
      }
      return DecodeResult::kIgnored;
  }
}

DecodeResult TerminalKeyDecoder::SingleShift(std::string_view body) {
  const char final = body.back();
  int first = -1;
  int second = -1;
  if (!ReadParameters(body.substr(0, body.size() - 1), &first, &second)) {
    return DecodeResult::kIgnored;
  }
  // Old xterms put the modifier right after the O.
  const uint8_t flags = ModifierFlags(second >= 0 ? second : first);
  if (final >= 'P' && final <= 'S') return Push(FunctionKey(final - 'P' + 1, flags));
  if (std::optional<uint16_t> plain = CursorFinal(final)) return Push(CursorKey(*plain, flags));
  if (final >= 'a' && final <= 'd') {
    // rxvt's Ctrl with the arrows.
    return Push(CursorKey(*CursorFinal(static_cast<char>(final - 'a' + 'A')), shift::kCtrl));
  }
  // The keypad in application mode types its characters.
  if (final == 'M') return Push({keys::kEnter, 0});
  static constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
  static constexpr std::string_view kKeypadKeys = "*+,-./0123456789=";
  size_t i = kKeypadFinals.find(final);
  if (i != std::string_view::npos) return Character(static_cast<char32_t>(kKeypadKeys[i]));
  return DecodeResult::kIgnored;
}

DecodeResult TerminalKeyDecoder::Timeout() {
  if (in_report_) {
    in_report_ = false;
    return DecodeResult::kIgnored;
  }
  if (utf8_needed_ > 0) {
    utf8_needed_ = 0;
    return DecodeResult::kIgnored;
  }
  if (held_ == 0) return DecodeResult::kIgnored;
  const std::string_view held = Held();
  for (size_t i = 0; i < table_size_; ++i) {
    const Sequence& s = table_[i];
    if (std::string_view(reinterpret_cast<const char*>(s.bytes.data()), s.length) == held) {
      Drop();
      return Push(s.key);
    }
  }
  const size_t count = held_;
  const uint8_t second = held_bytes_[1];
  Drop();
  if (count == 1) return Push({keys::kEsc, 0});
  if (count == 2) return Character(second, true);
  return DecodeResult::kIgnored;
}

DecodeResult TerminalKeyDecoder::Character(char32_t ch, bool after_escape) {
  if (after_escape) {
    char32_t lower = ch | 0x20;
    if (lower >= 'a' && lower <= 'z') {
      return Push({AltKeyWord(static_cast<char>(lower)), shift::kAlt});
    }
    Push({keys::kEsc, 0});
  }
  if (ch == '\r' || ch == '\n') {
    Push({keys::kEnter, 0});
  } else if (ch == kDelByte || ch == 0x08) {
    Push({keys::kBackspace, 0});
  } else if (ch == '\t') {
    Push({keys::kTab, 0});
  } else if (ch == kEscByte) {
    Push({keys::kEsc, 0});
  } else if (ch < 0x20) {
    // Ctrl with a letter, or with @ \ ] ^ _.
    Push({KeyWordOf(static_cast<char>(ch)), shift::kCtrl});
  } else if (ch < kDelByte) {
    Push({KeyWordOf(static_cast<char>(ch)), 0});
  } else {
    uint16_t code = gb_.EncodeText(ch);
    if (code == 0) return after_escape ? DecodeResult::kKeys : DecodeResult::kMissingCharacter;
    // The input method's two keys: lead byte, then trail byte.
    Push({static_cast<uint16_t>(code >> 8), 0});
    Push({static_cast<uint16_t>(code & 0xFF), 0});
  }
  return DecodeResult::kKeys;
}

}  // namespace xj
