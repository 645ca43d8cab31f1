// An in-memory DOS for tests: files in a map, a recorded list of calls, a disk of limited size,
// read-only files, files whose reads fail from a chosen byte on or come back short once, and a
// chosen write that fails as on a full disk, so that full disks and bad disks can be shown
// without a real one.
#ifndef XJ_PLATFORM_MEMORY_DOS_H_
#define XJ_PLATFORM_MEMORY_DOS_H_

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace xj {

/// A DOS whose files live in memory.
class MemoryDos : public Dos {
 public:
  MemoryDos() = default;

  DosResult Create(std::string_view name, uint16_t attributes) override;
  DosResult CreateNew(std::string_view name, uint16_t attributes) override;
  DosResult Open(std::string_view name, uint8_t mode) override;
  DosResult Close(uint16_t handle) override;
  DosResult Read(uint16_t handle, std::span<uint8_t> buffer) override;
  DosResult Write(uint16_t handle, std::span<const uint8_t> bytes) override;
  DosResult Seek(uint16_t handle, uint32_t offset) override;
  DosResult Delete(std::string_view name) override;
  DosResult Rename(std::string_view from, std::string_view to) override;
  [[noreturn]] void Terminate(int code) override;
  std::string Identify(std::string_view name) override;

  /// Puts a file on the disk.
  void AddFile(std::string name, std::string contents);
  /// Makes a folder exist, so that names inside it are found.
  void AddDirectory(std::string name);
  /// Makes a name refuse opening for writing (access denied), as a read-only file does.
  void SetReadOnly(std::string name);
  /// The contents of a file, or nothing when it does not exist.
  std::optional<std::string> File(std::string_view name) const;
  /// Makes the bytes of a file from `offset` on unreadable: a read that would take any of them
  /// fails with a read fault.
  void FailReadsFrom(std::string name, uint32_t offset);
  /// Makes the first write to a file that would store the byte at `offset` store only the bytes
  /// before it and report that count, as a write to a full disk does; the writes after it work.
  void FailWriteAt(std::string name, uint32_t offset);
  /// Makes the first read of a file that would take bytes from `offset` on come back short,
  /// with only the bytes before `offset`; the reads after it work.
  void ShortReadOnce(std::string name, uint32_t offset);
  /// Limits the disk to `bytes` in all files; writes past that come back short.
  void set_capacity(size_t bytes) { capacity_ = bytes; }
  /// Number of handles open now.
  int open_handles() const;
  /// One line per call made, such as "create LETTER.001", "create-new LETTER.002" or
  /// "write 5 @0 128".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  struct Handle {
    std::string name;
    uint32_t position = 0;
    bool writable = true;  ///< Opened for writing too (mode 1 or 2, or made by a create).
  };
  static std::string Normalize(std::string_view name);
  bool DirectoryOf(const std::string& name) const;
  size_t UsedBytes() const;

  std::map<std::string, std::string> files_;
  std::set<std::string> dirs_;
  std::set<std::string> read_only_;
  std::map<std::string, uint32_t> unreadable_from_;
  std::map<std::string, uint32_t> write_fault_at_;
  std::map<std::string, uint32_t> short_read_at_;
  std::map<uint16_t, Handle> handles_;
  uint16_t next_handle_ = 5;
  std::optional<size_t> capacity_;
  std::vector<std::string> calls_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_MEMORY_DOS_H_
