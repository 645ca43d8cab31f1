// GB18030 decoding over the generated tables.
#include "platform/gb18030.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace xj {

namespace {

/// A run of four-byte codes that stand for consecutive characters: the number of its first code
/// among the four-byte codes, and its first character (0: codes that stand for none).
struct Gb18030Run {
  uint32_t first;
  char32_t cp;
};

#include "gb18030_tables.inc"

constexpr char32_t kEuroSign = 0x20AC;
constexpr char32_t kLastCharacter = 0x10FFFF;
// The 191 places include trail 0x7F, which is no valid trail and is refused before the table is
// indexed.
constexpr int kTrailsPerLead = 191;  // 0x40 to 0xFE

bool IsDigit(unsigned char b) { return b >= 0x30 && b <= 0x39; }
bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace

// Judges by the first two bytes alone, so a length does not promise a valid code: 0xD6 0x20 gives
// 2, yet NextGb18030 rejects it.
size_t Gb18030Length(unsigned char b, unsigned char next) {
  if (b < 0x80) return 1;
  if (b == 0x80) return 1;
  if (!IsLead(b)) return 0;
  return IsDigit(next) ? 4 : 2;
}

// The caller must keep `*pos` below `text.size()`, as the first byte is read without a check.
char32_t NextGb18030(std::string_view text, size_t* pos, bool* bad) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[*pos + i]); };
  auto fail = [&]() {
    if (bad) *bad = true;
    ++*pos;
    return U'\uFFFD';
  };
  if (bad) *bad = false;
  const size_t left = text.size() - *pos;
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    ++*pos;
    return b0;
  }
  if (b0 == 0x80) {
    ++*pos;
    return kEuroSign;
  }
  if (!IsLead(b0) || left < 2) return fail();
  const unsigned char b1 = byte(1);
  if (!IsDigit(b1)) {
    if (b1 < 0x40 || b1 == 0x7F || b1 == 0xFF) return fail();
    const char32_t cp = kGb18030Pairs[(b0 - 0x81) * kTrailsPerLead + (b1 - 0x40)];
    if (cp == 0) return fail();
    *pos += 2;
    return cp;
  }
  // The length is tested first, so the third and fourth bytes are read only when they exist.
  if (left < 4 || !IsLead(byte(2)) || !IsDigit(byte(3))) return fail();
  // Numbers the codes in mixed radix, with 10 digits, 126 leads and 10 digits below the first
  // byte. 0x81308130 gives 0 and 0x9534B235 gives 257535.
  const uint32_t linear =
      (((b0 - 0x81) * 10u + (b1 - 0x30)) * 126u + (byte(2) - 0x81)) * 10u + (byte(3) - 0x30);
  char32_t cp = 0;
  if (linear >= kGb18030SupplementaryStart) {
    cp = 0x10000 + (linear - kGb18030SupplementaryStart);
    if (cp > kLastCharacter) return fail();
  } else {
    // Finds the first run that starts after the code, so the run before it is the one that covers
    // it. This needs the runs sorted by `first`.
    const auto after =
        std::upper_bound(kGb18030Runs.begin(), kGb18030Runs.end(), linear,
                         [](uint32_t key, const Gb18030Run& run) { return key < run.first; });
    if (after == kGb18030Runs.begin()) return fail();
    const Gb18030Run& run = *(after - 1);
    if (run.cp == 0) return fail();
    cp = run.cp + (linear - run.first);
  }
  *pos += 4;
  return cp;
}

}  // namespace xj
