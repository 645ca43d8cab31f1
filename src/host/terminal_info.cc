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
  info.described_rows = std::max(tigetnum("lines"), 0);
  info.described_cols = std::max(tigetnum("cols"), 0);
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
  // initc takes parts from 0 to 1000 and scales them to the terminal's 8 or 16 bits (its
  // 65535), rounding down: a part is rounded up here so that they come out as the colour's own
  // 8 bits, or as the high byte of 16.
  const bool sixteen_bits = info.initc.find("65535") != std::string::npos;
  auto scale = [sixteen_bits](uint8_t v) {
    return sixteen_bits ? (v * 256000 + 65534) / 65535 : (v * 1000 + 254) / 255;
  };
  const char* text = tiparm(info.initc.c_str(), entry.number, scale(entry.rgb.r),
                            scale(entry.rgb.g), scale(entry.rgb.b));
  return text != nullptr ? text : std::string();
}

std::string PaletteQuestion(int number) { return "\x1b]4;" + std::to_string(number) + ";?\x07"; }

std::string PaletteRestoreSequence(const TerminalInfo& info, const ColourPlan& plan,
                                   const PaletteReadings& read) {
  if (plan.redefine_count == 0) return std::string();
  if (!info.reset_palette.empty()) return info.reset_palette;
  std::string out;
  for (int i = 0; i < plan.redefine_count; ++i) {
    const int number = plan.redefine[i].number;
    const Rgb colour = read[i] ? *read[i] : DefaultPaletteColour(number, info.colours);
    out += PaletteSequence(info, {number, colour});
  }
  return out;
}

}  // namespace xj
