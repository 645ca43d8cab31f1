// Reading a terminfo description.
#include "host/terminal_info.h"

#include <unistd.h>

#include <algorithm>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <term.h>

#include "platform/keyboard.h"

namespace xj {

namespace {

/// A string capability, or empty when the description has none.
std::string StringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::string();
  return value;
}

}  // namespace

TerminalInfo ReadTerminalInfo() {
  TerminalInfo info;
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return info;
  info.found = true;
  info.can_address = !StringCapability("cup").empty();
  info.colours = std::max(tigetnum("colors"), 0);
  info.initc = StringCapability("initc");
  info.settable_palette = tigetflag("ccc") > 0 && !info.initc.empty();
  info.reset_palette = StringCapability("oc");
  info.has_shape = !StringCapability("Ss").empty();
  info.has_colour = !StringCapability("Cs").empty();
  info.start = StringCapability("smcup") + StringCapability("smkx");
  info.end = StringCapability("rmkx") + StringCapability("rmcup");
  struct Named {
    const char* name;
    uint16_t word;
  };
  static constexpr Named kKeys[] = {
      {"kf1", keys::kF1},         {"kf2", keys::kF2},         {"kf3", keys::kF3},
      {"kf4", keys::kF4},         {"kf5", keys::kF5},         {"kf6", keys::Function(6)},
      {"kf7", keys::Function(7)}, {"kf8", keys::Function(8)}, {"kf9", keys::Function(9)},
      {"kf10", keys::kF10},       {"kf11", keys::kF11},       {"kf12", keys::kF12},
      {"kcuu1", keys::kUp},       {"kcud1", keys::kDown},     {"kcub1", keys::kLeft},
      {"kcuf1", keys::kRight},    {"khome", keys::kHome},     {"kend", keys::kEnd},
      {"kich1", keys::kInsert},   {"kdch1", keys::kDelete},   {"kpp", keys::kPgUp},
      {"knp", keys::kPgDn},
  };
  for (const Named& k : kKeys) {
    std::string bytes = StringCapability(k.name);
    if (!bytes.empty()) info.keys.push_back({bytes, TerminalKey{k.word, 0}});
  }
  std::string shift_tab_bytes = StringCapability("kcbt");
  if (!shift_tab_bytes.empty()) {
    info.keys.push_back({shift_tab_bytes, TerminalKey{keys::kShiftTab, shift::kLeftShift}});
  }
  return info;
}

std::string PaletteSequence(const TerminalInfo& info, const PaletteEntry& entry) {
  if (info.initc.empty()) return std::string();
  auto scale = [](uint8_t v) { return v * 1000 / 255; };
  const char* text = tiparm(info.initc.c_str(), entry.number, scale(entry.rgb.r),
                            scale(entry.rgb.g), scale(entry.rgb.b));
  return text != nullptr ? text : std::string();
}

}  // namespace xj
