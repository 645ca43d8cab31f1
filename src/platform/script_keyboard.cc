// Key scripts: the parser and the keyboard that types them.
#include "platform/script_keyboard.h"

#include <cctype>
#include <cstdio>

#include "platform/dos.h"

namespace xj {

namespace {

struct NamedKey {
  std::string_view name;
  uint16_t word;
};

// Names are matched exactly, case included: <Enter> is a key, while <enter> is refused as unknown.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", keys::kEnter},     {"Esc", keys::kEsc},       {"Tab", keys::kTab},
    {"BS", keys::kBackspace},    {"Space", keys::kSpace},   {"Left", keys::kLeft},
    {"Right", keys::kRight},     {"Up", keys::kUp},         {"Down", keys::kDown},
    {"Ins", keys::kInsert},      {"Del", keys::kDelete},    {"Home", keys::kHome},
    {"End", keys::kEnd},         {"PgUp", keys::kPgUp},     {"PgDn", keys::kPgDn},
    {"F1", keys::Function(1)},   {"F2", keys::Function(2)}, {"F3", keys::Function(3)},
    {"F4", keys::Function(4)},   {"F5", keys::Function(5)}, {"F6", keys::Function(6)},
    {"F7", keys::Function(7)},   {"F8", keys::Function(8)}, {"F9", keys::Function(9)},
    {"F10", keys::Function(10)}, {"F11", keys::kF11},       {"F12", keys::kF12},
};

// Refuses empty text and text longer than max_digits before touching *value; a bad digit further
// on leaves a partial value there, so callers use it only on true. The digit limit also bounds the
// result: four digits give at most 0xFFFF, which fits the key word the caller casts to. "1c0d"
// builds up as 0x1, 0x1C, 0x1C0, 0x1C0D.
bool ParseHex(std::string_view text, size_t max_digits, unsigned* value) {
  if (text.empty() || text.size() > max_digits) return false;
  *value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    *value = *value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : (std::tolower(c) - 'a' + 10));
  }
  return true;
}

// The text of a token for a message: bytes other than printable ASCII as \xHH, so that
// nothing of the script reaches the terminal as a control sequence.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// Goes through the script once, appending to *keys as it reads. The vector is not cleared first,
// and on failure it keeps the keys that came before the bad spot.
bool ParseKeyScript(std::string_view script, const Gb2312& gb, std::vector<ScriptKey>* keys,
                    std::string* error) {
  int line = 1;
  int col = 1;
  // Stays in force for all following keys until another <shift:..> token, whereas poll covers just
  // the next key press.
  uint8_t shift = 0;
  bool poll = false;
  // A byte-order mark that an editor put at the start is no key.
  size_t pos = script.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Reads line and col at the moment of the call. They advance only after a token or character is
  // accepted, so the message points at the start of the one refused.
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
    return false;
  };
  auto press = [&](uint16_t word, uint8_t extra_shift) {
    keys->push_back(ScriptKey{word, static_cast<uint8_t>(shift | extra_shift), poll});
    poll = false;
  };
  while (pos < script.size()) {
    char c = script[pos];
    // Line breaks only lay out the script and type nothing; a press of Enter has to be written
    // <Enter>.
    if (c == '\n') {
      ++pos;
      ++line;
      col = 1;
      continue;
    }
    if (c == '\r') {
      ++pos;
      continue;
    }
    if (c == '<') {
      // A token ends at its '>' on the same line; the search stops at the first '>' or line
      // break, so that the whole script is looked at once however its tokens stand.
      size_t close = script.find_first_of(">\n", pos);
      if (close == std::string_view::npos || script[close] != '>') {
        return fail("'<' without a closing '>' (write <lt> for a literal '<')");
      }
      std::string_view token = script.substr(pos + 1, close - pos - 1);
      unsigned value = 0;
      bool known = false;
      for (const NamedKey& named : kNamedKeys) {
        if (token == named.name) {
          press(named.word, 0);
          known = true;
          break;
        }
      }
      // The loop above has already pressed the key; the empty branch keeps the token from reaching
      // the error at the end of the chain.
      if (known) {
      } else if (token == "lt") {
        press(KeyWordOf('<'), 0);
      } else if (token == "C-\\") {
        press(keys::kCtrlBackslash, shift::kCtrl);
      } else if (token == "poll") {
        poll = true;
      } else if (token.size() == 3 && (token[0] == 'C' || token[0] == 'A') && token[1] == '-' &&
                 token[2] >= 'a' && token[2] <= 'z') {
        if (token[0] == 'C') {
          press(CtrlKeyWord(token[2]), shift::kCtrl);
        } else {
          press(AltKeyWord(token[2]), shift::kAlt);
        }
      } else if (token.starts_with("key:") && ParseHex(token.substr(4), 4, &value)) {
        press(static_cast<uint16_t>(value), 0);
      } else if (token.starts_with("shift:") && ParseHex(token.substr(6), 2, &value)) {
        shift = static_cast<uint8_t>(value);
      } else {
        return fail("unknown key token <" + Printable(token) + ">");
      }
      // Bytes equal columns here, since every accepted token is plain ASCII. <poll> at column 1
      // adds 6 and leaves col at 7.
      col += static_cast<int>(close - pos + 1);
      pos = close + 1;
      continue;
    }
    bool bad = false;
    char32_t cp = NextUtf8(script, &pos, &bad);
    if (bad) return fail("not valid UTF-8");
    if (cp < 0x80) {
      if (cp < 0x20 && cp != '\t') return fail("control character in the script");
      press(KeyWordOf(static_cast<char>(cp)), 0);
    } else {
      // Zero means that the character has no code; any other value holds the lead byte high and
      // the trail byte low.
      uint16_t code = gb.EncodeText(cp);
      if (code == 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
        return fail(std::string("character ") + hex + " is not in GB2312");
      }
      // The input method delivers the pair as two keys; a poll mark covers both.
      bool pair_poll = poll;
      // press clears poll, so the second key is pushed directly with the saved mark. After <poll>,
      // 信 (0xD0C5) becomes 0x00D0 and 0x00C5, both marked.
      press(code >> 8, 0);
      keys->push_back(ScriptKey{static_cast<uint16_t>(code & 0xFF), shift, pair_poll});
    }
    // One column per character, however many UTF-8 bytes it took.
    ++col;
  }
  if (poll) return fail("<poll> must be followed by a key");
  return true;
}

void ScriptKeyboard::Append(std::vector<ScriptKey> keys) {
  if (remaining() == 0) {
    // The keys are taken over as they are, not copied.
    keys_ = std::move(keys);
    next_ = 0;
    return;
  }
  // Drops the keys already taken, so next_ must go back to 0 with them. With {1, 2} and 1 taken,
  // appending 3 leaves {2, 3}. taken_ is not touched and keeps the running total.
  keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void ScriptKeyboard::AppendWords(std::initializer_list<uint16_t> words) {
  std::vector<ScriptKey> keys;
  for (uint16_t w : words) keys.push_back(ScriptKey{w, 0, false});
  Append(std::move(keys));
}

uint16_t ScriptKeyboard::ReadKey() {
  // EndProgram leaves by an exception, so the indexing below is never reached without a key.
  if (remaining() == 0) EndProgram({3, true});
  const ScriptKey& key = keys_[next_++];
  // ShiftFlags reports this key's flags from now until the next read; peeking does not change
  // them.
  shift_ = key.shift;
  ++taken_;
  return key.word;
}

// Looks at the front key alone, so an unmarked key hides a marked one behind it. Nothing is
// consumed, and repeated calls give the same answer until ReadKey moves on.
std::optional<uint16_t> ScriptKeyboard::PeekKey() {
  if (remaining() == 0 || !keys_[next_].poll) return std::nullopt;
  return keys_[next_].word;
}

}  // namespace xj
