// Finding, loading and adding to the character table.
#include "platform/user_char_table.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/utf16.h"

namespace xj {

namespace fs = std::filesystem;

namespace {

/// The message of a table that does not read: its path, the line and what is wrong there.
std::string TableError(const std::string& path, const UserCharsError& problem) {
  std::string message = path;
  if (problem.line > 0) {
    message += ':';
    message += std::to_string(problem.line);
  }
  message += ": ";
  message += problem.message;
  return message;
}

}  // namespace

// A place named by the command line or the environment wins without a look at the disk, so a
// mistyped name shows up as an empty table there, not as a silent switch to another one.
std::string ChooseUserCharFile(const UserCharPlaces& places,
                               const std::function<bool(const std::string&)>& exists) {
  if (!places.given.empty()) return places.given;
  if (!places.environment.empty()) return places.environment;
  if (!places.user.empty() && exists(places.user)) return places.user;
  if (exists(places.machine)) return places.machine;
  return places.user.empty() ? places.machine : places.user;
}

// The error code keeps this from throwing: a path that cannot be examined counts as missing.
bool UserCharFileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(PathOfUtf8(path), ec);
}

UserCharTable::UserCharTable(const Gb2312& gb) : gb_(gb), chars_(std::make_unique<UserChars>()) {}

// Reads path_ into `*text`. A missing file is a success with empty text, and exists_ tells it from
// an empty file.
bool UserCharTable::Read(std::string* text, std::string* error) {
  text->clear();
  std::error_code ec;
  const fs::path file = PathOfUtf8(path_);
  exists_ = fs::exists(file, ec);
  if (!exists_) return true;
  if (fs::is_directory(file, ec)) {
    *error = path_ + " is a folder, not a character table";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  char block[16 * 1024];
  // The last read usually comes up short and sets the fail bit, yet its bytes count: 20000 bytes
  // arrive as 16384 and then 3616.
  while (in) {
    in.read(block, sizeof block);
    text->append(block, static_cast<size_t>(in.gcount()));
  }
  // End of file is the one good way out of the loop. A stream that never opened has no end-of-file
  // bit and fails here too.
  if (in.bad() || !in.eof()) {
    *error = "cannot read the character table " + path_;
    return false;
  }
  return true;
}

bool UserCharTable::Load(const std::string& path, std::string* error) {
  path_ = path;
  chars_->Clear();
  std::string text;
  if (!Read(&text, error)) return false;
  UserCharsError problem;
  if (!ParseUserChars(text, gb_, chars_.get(), &problem)) {
    *error = TableError(path_, problem);
    return false;
  }
  return true;
}

// Looks in memory first, then takes the lock, reads the file again and only then chooses a code. A
// character that has a code already keeps its entry, and `pattern` is ignored.
bool UserCharTable::Add(char32_t cp, const DotPattern* pattern, AddedChar* added,
                        std::string* error) {
  *added = AddedChar{};
  if (UserCharRefusal refusal = CheckUserChar(cp, gb_); refusal != UserCharRefusal::kNone) {
    *error = "it cannot have a user-defined code: " + std::string(RefusalText(refusal));
    return false;
  }
  if (const uint16_t code = chars_->CodeOf(cp); code != 0) {
    *added = AddedChar{code, false, chars_->Pattern(code) != nullptr};
    return true;
  }
  // A table named by a link is the file the link points to: the link stays.
  std::error_code ec;
  fs::path file = PathOfUtf8(path_);
  // Locking and replacing both use the resolved path, so that tools coming through the link and
  // tools naming the file itself share one lock.
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    const fs::path target = fs::weakly_canonical(file, ec);
    if (!ec) file = target;
  }
  const std::string target = Utf8OfPath(file);
  // Comes before the lock, whose file lies in the same folder; a failure here shows when the lock
  // file cannot be opened.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  UserCharLock lock;
  if (!lock.Acquire(target, error)) return false;
  // Under the lock: what the file holds now, with what others added since it was loaded.
  std::string text;
  UserCharsError problem;
  if (!Read(&text, error)) return false;
  if (!ParseUserChars(text, gb_, chars_.get(), &problem)) {
    *error = TableError(path_, problem);
    return false;
  }
  if (const uint16_t code = chars_->CodeOf(cp); code != 0) {
    *added = AddedChar{code, false, chars_->Pattern(code) != nullptr};
    return true;
  }
  const uint16_t code = chars_->NextCode();
  if (code == 0) {
    *error = "the user-defined rows 0xAA to 0xAF are used up (564 codes) in " + path_;
    return false;
  }
  if (text.empty()) text = UserCharsHeader();
  // A last line edited by hand without a line end would otherwise run into the new entry.
  if (!text.ends_with('\n')) text += '\n';
  text += FormatUserChar(code, cp, pattern);
  if (!ReplaceUserCharFile(target, text, error)) return false;
  // Memory follows only after the file is written, so a failed write leaves no code that exists in
  // memory alone. The lock is held until return.
  chars_->Set(code, cp, pattern);
  exists_ = true;
  *added = AddedChar{code, true, pattern != nullptr};
  return true;
}

}  // namespace xj
