// Finds, through fontconfig, the font family the pages are printed with: one that holds the
// Chinese characters, a fixed-pitch one where there is a choice; and whether it has a bold face.
#ifndef XJ_PDF_CJK_FONT_H_
#define XJ_PDF_CJK_FONT_H_

#include <string>

namespace xj {

/// The Debian packages that provide a suitable font, for messages.
inline constexpr char kCjkFontPackages[] = "fonts-noto-cjk (or fonts-wqy-microhei)";

/// The family fontconfig gives for `wanted` (empty: the preferred Chinese families in turn)
/// when that font holds Chinese characters; otherwise returns an empty name and sets `*error`.
std::string FindCjkFontFamily(const std::string& wanted, std::string* error);

/// Whether fontconfig has a bold face of `family` of its own (not one it would make bolder by
/// itself).
bool HasBoldFace(const std::string& family);

}  // namespace xj

#endif  // XJ_PDF_CJK_FONT_H_
