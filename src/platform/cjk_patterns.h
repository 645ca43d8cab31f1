// The dot patterns of the Chinese ideographs that GB2312 lacks, drawn at 24 x 24 in the Chinese
// font of the build machine when the program was built (`cjk_patterns_gen.cc`), so that every
// tool, on every system, gives a new user-defined character the same pattern without a font of
// its own.
#ifndef XJ_PLATFORM_CJK_PATTERNS_H_
#define XJ_PLATFORM_CJK_PATTERNS_H_

#include <cstddef>
#include <string_view>

#include "platform/dot_pattern.h"

namespace xj {

/// Whether a character is a Chinese ideograph: of the unified ideographs, Extensions A to G or
/// the compatibility ideographs.
bool IsCjkIdeograph(char32_t cp);
/// The font's pattern of an ideograph outside GB2312; false when the font has none.
bool FontPattern(char32_t cp, DotPattern* pattern);
/// The font family the patterns were drawn in.
std::string_view FontPatternFamily();
/// How many characters have a pattern.
size_t FontPatternCount();

}  // namespace xj

#endif  // XJ_PLATFORM_CJK_PATTERNS_H_
