// How many terminal columns text takes: characters of East Asian width "wide" or "full width"
// take two, every other character one. The width of the characters called "ambiguous" depends
// on the terminal; text of the host is measured as if they took one.
#ifndef XJ_HOST_TEXT_COLUMNS_H_
#define XJ_HOST_TEXT_COLUMNS_H_

#include <string>
#include <string_view>

namespace xj {

/// True for a character that every terminal draws two columns wide.
bool IsWideCharacter(char32_t cp);

/// The columns that UTF-8 text takes.
int TextColumns(std::string_view utf8);

/// The longest start of UTF-8 text that takes at most `columns` columns, cut between characters.
std::string_view LeadingColumns(std::string_view utf8, int columns);

/// The longest end of UTF-8 text that takes at most `columns` columns, cut between characters.
std::string_view TrailingColumns(std::string_view utf8, int columns);

}  // namespace xj

#endif  // XJ_HOST_TEXT_COLUMNS_H_
