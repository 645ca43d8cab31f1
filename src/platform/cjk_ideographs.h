// The Chinese ideographs: the Unicode blocks that hold them, and the font families with Chinese
// characters that xinjian draws with, in the order they are tried (fixed-pitch ones first). Read
// by xinjian-pdf's font look-up, the character table and the build's pattern generator; it
// depends on nothing.
#ifndef XJ_PLATFORM_CJK_IDEOGRAPHS_H_
#define XJ_PLATFORM_CJK_IDEOGRAPHS_H_

namespace xj {

/// Families tried in turn when none is named.
inline constexpr const char* kCjkFontFamilies[] = {
    "Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", "Noto Sans CJK SC",
    "WenQuanYi Micro Hei",   "WenQuanYi Zen Hei Mono",   "Noto Serif CJK SC",
};

/// The blocks of Chinese ideographs, first and last character: Extension A, the unified
/// ideographs, the compatibility ideographs, Extensions B to F with the compatibility supplement,
/// and Extension G.
inline constexpr char32_t kIdeographBlocks[][2] = {
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x2FA1F}, {0x30000, 0x3134F},
};

}  // namespace xj

#endif  // XJ_PLATFORM_CJK_IDEOGRAPHS_H_
