// UTF-16, the text of Windows' wide file names, console cells and command lines, to and from the
// UTF-8 that the hosts use for paths and messages.
#ifndef XJ_PLATFORM_UTF16_H_
#define XJ_PLATFORM_UTF16_H_

#include <string>
#include <string_view>

namespace xj {

/// UTF-8 as UTF-16: characters beyond U+FFFF as surrogate pairs, a malformed byte as U+FFFD.
std::u16string Utf16OfUtf8(std::string_view utf8);
/// UTF-16 as UTF-8; a surrogate without its other half becomes U+FFFD.
std::string Utf8OfUtf16(std::u16string_view utf16);

/// Puts one UTF-16 unit after another together: `*high` keeps a high surrogate until the low one
/// comes. Returns the character when one is complete, 0 while one is pending; a high surrogate
/// that no low one follows is dropped, a low one without a high one gives U+FFFD.
char32_t JoinUtf16(char16_t unit, char16_t* high);

}  // namespace xj

#endif  // XJ_PLATFORM_UTF16_H_
