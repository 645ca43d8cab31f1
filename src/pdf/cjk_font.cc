// The fontconfig look-up of a font with Chinese characters.
#include "pdf/cjk_font.h"

#include <fontconfig/fontconfig.h>

#include "platform/cjk_ideographs.h"

namespace xj {

namespace {

/// A character every Chinese font has: 中.
constexpr FcChar32 kProbeCharacter = 0x4E2D;

}  // namespace

// FcFontMatch returns the nearest font even when nothing fits, so its answer counts only after
// three checks: it has the probe character, it names a family, and that family is `wanted` when
// one was given. Otherwise the empty result sets `*error`.
std::string FindCjkFontFamily(const std::string& wanted, std::string* error) {
  std::string family;
  if (FcInit() == FcFalse) {
    *error = "fontconfig could not be started";
    return family;
  }
  FcPattern* pattern = FcPatternCreate();
  if (wanted.empty()) {
    // Fontconfig ranks families in the order they are added, so an earlier entry of the list wins
    // over a later one.
    for (const char* name : kCjkFontFamilies) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    }
  } else {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // Both substitutions have to run before the match: the first applies the user's configuration,
  // the second fills in properties still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcCharSet* charset = nullptr;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
      FcCharSetHasChar(charset, kProbeCharacter) &&
      FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
      (wanted.empty() ||
       FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0)) {
    // `name` points into `match`, so it is copied before the pattern is destroyed.
    family = reinterpret_cast<const char*>(name);
  }
  if (match != nullptr) FcPatternDestroy(match);
  if (family.empty()) {
    *error = wanted.empty()
                 ? std::string(
                       "no font with Chinese characters found through fontconfig; "
                       "install the Debian package ") +
                       kCjkFontPackages
                 : "the font '" + wanted + "' has no Chinese characters or is not installed";
  }
  return family;
}

// Asks for a bold face, then checks what came back, since fontconfig may answer with another
// family or a regular weight.
bool HasBoldFace(const std::string& family) {
  if (FcInit() == FcFalse) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* name = nullptr;
  int weight = 0;
  FcBool embolden = FcFalse;
  // When the match has no such property, `embolden` stays false, which counts as a real bold face.
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  // Semi-bold is enough: a match of weight 180 passes, a regular one of 80 does not.
  const bool bold =
      FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
      FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0 &&
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
      weight >= FC_WEIGHT_DEMIBOLD && embolden == FcFalse;
  FcPatternDestroy(match);
  return bold;
}

}  // namespace xj
