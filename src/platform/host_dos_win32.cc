// DOS file services over Win32 calls: CreateFileW, ReadFile and WriteFile at an offset,
// DeleteFileW, MoveFileExW. Names go to the wide calls, so that Chinese names are the user's own;
// files are binary, and shared for reading, writing and deleting as DOS shares them.
#include <windows.h>

#include <string>

#include "platform/host_dos.h"
#include "platform/utf16.h"

namespace xj {

namespace {

/// The sharing every file is opened with: others may read, write, rename and delete it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE AsHandle(intptr_t file) { return reinterpret_cast<HANDLE>(file); }

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

uint16_t DosErrorOfWindowsError(unsigned long err, const std::string& path) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
      return dos_error::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
      return dos_error::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return dos_error::kTooManyOpenFiles;
    case ERROR_INVALID_HANDLE:
      return dos_error::kInvalidHandle;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return dos_error::kFileExists;
    default:
      (void)path;
      return dos_error::kAccessDenied;
  }
}

HostDos::HostDos(std::string base_dir, const Gb2312& gb)
    : base_dir_(std::move(base_dir)), gb_(gb) {}

void HostDos::CloseHostFile(intptr_t file) { CloseHandle(AsHandle(file)); }

bool HostDos::IsAbsoluteHostPath(std::string_view path) {
  // From the root of the current drive, from a drive ("C:"), or a share ("//server").
  return path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
}

DosResult HostDos::Create(std::string_view name, uint16_t attributes) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kPathNotFound};
  const DWORD flags = (attributes & 0x01) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                            nullptr, CREATE_ALWAYS, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {false, DosErrorOfWindowsError(GetLastError(), path)};
  return Adopt(reinterpret_cast<intptr_t>(file));
}

DosResult HostDos::CreateNew(std::string_view name, uint16_t attributes) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kPathNotFound};
  const std::wstring wide = WideOfUtf8(path);
  const DWORD flags = (attributes & 0x01) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                            CREATE_NEW, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // A folder of that name refuses the file as access denied: the name is taken all the same.
    if (err == ERROR_ACCESS_DENIED && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return {false, dos_error::kFileExists};
    }
    return {false, DosErrorOfWindowsError(err, path)};
  }
  DosResult handle = Adopt(reinterpret_cast<intptr_t>(file));
  // A file that gets no handle was not made: the name stays free.
  if (!handle.ok) DeleteFileW(wide.c_str());
  return handle;
}

DosResult HostDos::Open(std::string_view name, uint8_t mode) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kFileNotFound};
  const DWORD access = (mode & 3) == 0   ? GENERIC_READ
                       : (mode & 3) == 1 ? GENERIC_WRITE
                                         : GENERIC_READ | GENERIC_WRITE;
  // Without backup semantics a folder does not open: access denied, as DOS says.
  HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {false, DosErrorOfWindowsError(GetLastError(), path)};
  return Adopt(reinterpret_cast<intptr_t>(file));
}

HostDos::Transfer HostDos::ReadAt(const Slot& slot, std::span<uint8_t> buffer) {
  // One read at the offset: on a file it comes back short only at the file's end, which a read
  // at an offset reports as an error of its own.
  OVERLAPPED at = At(slot.position);
  DWORD got = 0;
  if (!ReadFile(AsHandle(slot.file), buffer.data(), static_cast<DWORD>(buffer.size()), &got, &at)) {
    const DWORD err = GetLastError();
    if (err == ERROR_HANDLE_EOF) return {0, 0};
    return {0, static_cast<int>(err)};
  }
  return {got, 0};
}

HostDos::Transfer HostDos::WriteAt(const Slot& slot, std::span<const uint8_t> bytes) {
  Transfer t;
  while (t.done < bytes.size()) {
    OVERLAPPED at = At(uint64_t{slot.position} + t.done);
    DWORD put = 0;
    if (!WriteFile(AsHandle(slot.file), bytes.data() + t.done,
                   static_cast<DWORD>(bytes.size() - t.done), &put, &at)) {
      // A refused write is what DOS reports for a full disk: fewer bytes written than asked.
      const DWORD err = GetLastError();
      if (err != ERROR_DISK_FULL && err != ERROR_HANDLE_DISK_FULL) {
        t.error = static_cast<int>(err);
      }
      break;
    }
    if (put == 0) break;
    t.done += put;
  }
  return t;
}

DosResult HostDos::Delete(std::string_view name) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kFileNotFound};
  // A folder refuses with access denied.
  if (!DeleteFileW(WideOfUtf8(path).c_str())) {
    return {false, DosErrorOfWindowsError(GetLastError(), path)};
  }
  return {true, 0};
}

DosResult HostDos::Rename(std::string_view from, std::string_view to) {
  std::string old_path = HostPath(from);
  std::string new_path = HostPath(to);
  if (old_path.empty()) return {false, dos_error::kFileNotFound};
  if (new_path.empty()) return {false, dos_error::kPathNotFound};
  // Without MOVEFILE_REPLACE_EXISTING a taken name fails and both names stay.
  if (MoveFileExW(WideOfUtf8(old_path).c_str(), WideOfUtf8(new_path).c_str(), 0)) return {true, 0};
  const DWORD err = GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
    return {false, dos_error::kAccessDenied};
  }
  return {false, DosErrorOfWindowsError(err, old_path)};
}

std::string HostDos::Identify(std::string_view name) {
  std::string path = HostPath(name);
  if (path.empty()) return path;
  // The same file can be reached under names that do not look alike (case, short names, a
  // share and its drive letter); the volume and the file index name the file itself.
  HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::string();
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string(uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow);
}

}  // namespace xj
