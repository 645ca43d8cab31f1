// DOS file services on the host's file system: DOS names become host paths (`\` as `/`, GB2312
// names as UTF-8, relative names under a base folder) and host errors become DOS error codes.
// Transfers are positioned (pread/pwrite, or ReadFile/WriteFile with an offset on Windows, at the
// handle's DOS file position). host_dos.cc holds what every host shares, host_dos_posix.cc and
// host_dos_win32.cc the host's own calls.
#ifndef XJ_PLATFORM_HOST_DOS_H_
#define XJ_PLATFORM_HOST_DOS_H_

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/gb2312.h"

namespace xj {

#ifndef _WIN32
/// Maps a host `errno` of an open, create or delete of `path` to a DOS error code.
uint16_t DosErrorOfErrno(int err, const std::string& path);
#else
/// Maps a Windows error code of a call on `path` to a DOS error code: most are DOS's own.
uint16_t DosErrorOfWindowsError(unsigned long err, const std::string& path);
#endif

/// Files on the host's file system.
class HostDos : public Dos {
 public:
  /// Relative DOS names resolve under `base_dir`; `gb` converts GB2312 names to UTF-8.
  HostDos(std::string base_dir, const Gb2312& gb);
  ~HostDos() override;
  HostDos(const HostDos&) = delete;
  HostDos& operator=(const HostDos&) = delete;

  DosResult Create(std::string_view name, uint16_t attributes) override;
  /// One host open with O_CREAT | O_EXCL (CREATE_NEW on Windows), which fails on any name that
  /// exists, a dangling symbolic link included.
  DosResult CreateNew(std::string_view name, uint16_t attributes) override;
  DosResult Open(std::string_view name, uint8_t mode) override;
  DosResult Close(uint16_t handle) override;
  DosResult Read(uint16_t handle, std::span<uint8_t> buffer) override;
  DosResult Write(uint16_t handle, std::span<const uint8_t> bytes) override;
  /// Reads the records in one positioned host read.
  DosResult ReadRecords(uint16_t handle, uint16_t record_length,
                        std::span<uint8_t> buffer) override;
  /// Writes the records in one positioned host write.
  DosResult WriteRecords(uint16_t handle, uint16_t record_length,
                         std::span<const uint8_t> bytes) override;
  DosResult Seek(uint16_t handle, uint32_t offset) override;
  DosResult Delete(std::string_view name) override;
  /// One host rename that never replaces a file that has the new name.
  DosResult Rename(std::string_view from, std::string_view to) override;
  [[noreturn]] void Terminate(int code) override;
  std::string Identify(std::string_view name) override;

  /// The host path a DOS name maps to (UTF-8), or empty when the name cannot be a host path.
  std::string HostPath(std::string_view name) const;

 private:
  static constexpr int kFirstHandle = 5;
  static constexpr int kHandleSlots = 32;
  /// A slot without a host file: neither a file descriptor nor a Windows handle has this value.
  static constexpr intptr_t kNoFile = -1;
  struct Slot {
    intptr_t file = kNoFile;  ///< The file descriptor, or the Windows HANDLE.
    uint32_t position = 0;
  };
  /// How a positioned transfer went: the bytes moved, and the host error that stopped it.
  struct Transfer {
    size_t done = 0;
    int error = 0;
  };
  Slot* Find(uint16_t handle);
  /// Reads at the handle's position until `buffer` is full, the file ends or the host fails.
  static Transfer ReadAt(const Slot& slot, std::span<uint8_t> buffer);
  /// Writes at the handle's position until all is written, the disk is full or the host fails
  /// otherwise (a full disk is no error: the count is short).
  static Transfer WriteAt(const Slot& slot, std::span<const uint8_t> bytes);
  /// Gives a host file a handle; closes it when all handles are taken.
  DosResult Adopt(intptr_t file);
  /// Closes a host file.
  static void CloseHostFile(intptr_t file);
  /// Whether a host path names a place from the root (not under the base folder).
  static bool IsAbsoluteHostPath(std::string_view path);

  std::string base_dir_;
  const Gb2312& gb_;
  std::array<Slot, kHandleSlots> slots_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_HOST_DOS_H_
