// The office's character table as the tools use it: found in the same places by every tool
// (`ChooseUserCharFile`), loaded once into fixed-size arrays (`UserChars`), and added to by one
// tool at a time under the file's lock, each addition written at once by replacing the whole
// file, so that two tools adding at once never give one code twice or lose an entry.
#ifndef XJ_PLATFORM_USER_CHAR_TABLE_H_
#define XJ_PLATFORM_USER_CHAR_TABLE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dot_pattern.h"
#include "platform/gb2312.h"
#include "platform/user_char_file.h"
#include "platform/user_chars.h"

namespace xj {

/// The table file of `places`: the file given on the command line, else the one XINJIAN_CHARS
/// names, else the per-user file when it exists, else the machine-wide file when it exists, else
/// the per-user file (where a first addition makes it; the machine-wide file when the host names
/// no per-user place). `exists` tells whether a file exists.
std::string ChooseUserCharFile(const UserCharPlaces& places,
                               const std::function<bool(const std::string&)>& exists);
/// Whether a file exists on this host.
bool UserCharFileExists(const std::string& path);

/// What `UserCharTable::Add` did.
struct AddedChar {
  uint16_t code = 0;         ///< The character's code.
  bool is_new = false;       ///< This call gave it the code; false: the table held it already.
  bool has_pattern = false;  ///< Its entry has a pattern.
};

/// The table of one file.
class UserCharTable {
 public:
  /// A table checked against the tables of `gb`, which must outlive it; empty until `Load`.
  explicit UserCharTable(const Gb2312& gb);

  /// Reads the table file at `path`; a file that does not exist is an empty table, made by the
  /// first addition. False with `*error` ("FILE:LINE: ...") when it cannot be read or is no table.
  bool Load(const std::string& path, std::string* error);
  /// The characters, for look-ups in both directions.
  const UserChars& chars() const { return *chars_; }
  /// The file of the table.
  const std::string& path() const { return path_; }
  /// Whether the file existed when last read.
  bool exists() const { return exists_; }

  /// Gives `cp` a code: the one the file holds for it (another tool may have added it since the
  /// table was loaded), else the next free code, with `pattern` (null: no pattern), written to
  /// the file under its lock before this returns. The table is read again on the way, so that
  /// what others added is seen. False with `*error` when the character cannot have a code, the
  /// rows are used up or the file cannot be read or written.
  bool Add(char32_t cp, const DotPattern* pattern, AddedChar* added, std::string* error);

 private:
  bool Read(std::string* text, std::string* error);

  const Gb2312& gb_;
  std::unique_ptr<UserChars> chars_;
  std::string path_;
  bool exists_ = false;
};

}  // namespace xj

#endif  // XJ_PLATFORM_USER_CHAR_TABLE_H_
