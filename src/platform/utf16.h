// UTF-16, the text of Windows' wide file names, console cells and command lines, to and from the
// UTF-8 that the hosts use for paths and messages; and file paths from UTF-8 names.
#ifndef XJ_PLATFORM_UTF16_H_
#define XJ_PLATFORM_UTF16_H_

#include <filesystem>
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

/// The path of a file named in UTF-8 (on the command line, in a message): on Windows its wide
/// name, elsewhere its bytes.
std::filesystem::path PathOfUtf8(std::string_view utf8);
/// A path as UTF-8.
std::string Utf8OfPath(const std::filesystem::path& path);

#ifdef _WIN32
/// UTF-8 as the wide text of Windows' calls.
std::wstring WideOfUtf8(std::string_view utf8);
/// The wide text of Windows' calls as UTF-8.
std::string Utf8OfWide(std::wstring_view wide);
#endif

}  // namespace xj

#endif  // XJ_PLATFORM_UTF16_H_
