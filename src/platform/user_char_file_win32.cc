// The character table's file on Windows: %AppData% and %ProgramData%, LockFileEx, and
// ReplaceFileW, which keeps the replaced file's security and attributes (MoveFileExW for a new
// file).
#include <windows.h>

#include <random>
#include <string>

#include "platform/user_char_file.h"
#include "platform/utf16.h"

namespace xj {

namespace {

// Lets other tools open the lock file while one holds it, so that they wait in LockFileEx instead
// of failing in CreateFileW.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
/// How many names a temporary file tries before it gives up.
constexpr int kTemporaryTries = 100;

/// The value of an environment variable as UTF-8; empty when unset.
std::string Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  const DWORD size = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  // On success the size leaves out the closing zero; when the buffer is too small it is the size
  // needed. A value too long is therefore treated as unset, not cut short.
  if (size == 0 || size >= MAX_PATH * 2) return "";
  return Utf8OfWide(std::wstring_view(value, size));
}

std::string WindowsError(const std::string& what, const std::string& path) {
  return what + " " + path + " (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

UserCharPlaces HostUserCharPlaces(const std::string& given) {
  UserCharPlaces places;
  places.given = given;
  places.environment = Variable(L"XINJIAN_CHARS");
  // Without APPDATA the user's place stays empty, which ChooseUserCharFile passes over.
  if (std::string app_data = Variable(L"APPDATA"); !app_data.empty()) {
    places.user = app_data + "\\xinjian\\" + kUserCharsFileName;
  }
  std::string program_data = Variable(L"ProgramData");
  if (program_data.empty()) program_data = "C:\\ProgramData";
  places.machine = program_data + "\\xinjian\\" + kUserCharsFileName;
  return places;
}

UserCharLock::~UserCharLock() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));  // closing unlocks
}

bool UserCharLock::Acquire(const std::string& table, std::string* error) {
  const std::string path = table + ".lock";
  HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A user who may not write the lock file can still lock it, since LockFileEx accepts a handle
    // opened for reading only.
    file = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) {
    *error = WindowsError("cannot open the lock file", path);
    return false;
  }
  // Stored before locking, so that the destructor closes the handle even when the lock fails.
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, while null here means that nothing was
  // opened.
  handle_ = file;
  OVERLAPPED at = {};
  // Without LOCKFILE_FAIL_IMMEDIATELY the call waits its turn. It locks one byte at offset 0,
  // which Windows allows even in an empty file.
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    *error = WindowsError("cannot lock", path);
    return false;
  }
  return true;
}

bool ReplaceUserCharFile(const std::string& path, std::string_view contents, std::string* error) {
  const std::wstring target = WideOfUtf8(path);
  std::random_device seed;
  std::mt19937 random(seed());
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name that is taken, so another tool's temporary file is never
  // overwritten. Any other failure also leads to the next try, until the tries run out.
  for (int i = 0; i < kTemporaryTries && file == INVALID_HANDLE_VALUE; ++i) {
    temp = target + L"." + std::to_wstring(random() % 1000000) + L".new";
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) {
    *error = WindowsError("cannot create a file beside", path);
    return false;
  }
  DWORD written = 0;
  const bool ok =
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
      written == contents.size() && FlushFileBuffers(file);
  // The file was opened without sharing, so it must be closed before it can be moved over the
  // target.
  CloseHandle(file);
  if (!ok) {
    *error = WindowsError("cannot write", Utf8OfWide(temp));
    DeleteFileW(temp.c_str());
    return false;
  }
  // ReplaceFileW needs a target that exists. MoveFileExW serves a new table and is also the second
  // attempt when ReplaceFileW fails.
  const bool exists = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool replaced =
      (exists && ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
      MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // The message is made before DeleteFileW, which could change the last error.
  if (!replaced) {
    *error = WindowsError("cannot replace", path);
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace xj
