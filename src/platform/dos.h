// DOS file services of the stand-in PC (create, open, close, read, write, seek, delete, terminate)
// with DOS error codes, and the one exit type that ends the program by unwinding to the host.
#ifndef XJ_PLATFORM_DOS_H_
#define XJ_PLATFORM_DOS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace xj {

/// DOS error codes the program tells apart.
namespace dos_error {
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kFileExists = 80;
constexpr uint16_t kReadFault = 30;
}  // namespace dos_error

/// Result of a DOS call: on success `value` is the handle or byte count, else the error code.
struct DosResult {
  bool ok = false;
  uint16_t value = 0;
};

/// How the program ended: its return code. Thrown only by `EndProgram` and caught only by
/// `Program::Run`, which hands it to the host; test support catches it too, where a test runs a
/// part of the program without the whole.
struct ProgramExit {
  int code = 0;
  bool keys_ran_out = false;  ///< The key script ended while the program waited for a key.
};

/// Ends the program with `exit`, unwinding to `Program::Run`: the one place that throws
/// `ProgramExit`. Every end calls it: `Dos::Terminate`, a key script that ran out, a signal, a
/// terminal or console that went away, and the headless hosts' printer waits without keys.
[[noreturn]] void EndProgram(const ProgramExit& exit);

/// DOS services (INT 21h). Names are DOS names: bytes up to an optional zero byte, `\` or `/` as
/// separators, GB2312 characters allowed.
class Dos {
 public:
  virtual ~Dos() = default;
  /// Creates a file or cuts an existing one to length 0, open for reading and writing (3Ch).
  virtual DosResult Create(std::string_view name, uint16_t attributes) = 0;
  /// Creates a file whose name no file has yet, open for reading and writing (5Bh); a name that
  /// is taken, by a file, a folder or anything else, fails with `dos_error::kFileExists` and
  /// leaves it as it was.
  virtual DosResult CreateNew(std::string_view name, uint16_t attributes) = 0;
  /// Opens an existing file; mode 2 is read and write (3Dh).
  virtual DosResult Open(std::string_view name, uint8_t mode) = 0;
  /// Closes a handle (3Eh).
  virtual DosResult Close(uint16_t handle) = 0;
  /// Reads up to `buffer.size()` bytes at the file position (3Fh); the count may be short.
  virtual DosResult Read(uint16_t handle, std::span<uint8_t> buffer) = 0;
  /// Writes the bytes at the file position (40h); a full disk shows as a short count.
  virtual DosResult Write(uint16_t handle, std::span<const uint8_t> bytes) = 0;
  /// Reads consecutive records of `record_length` bytes at the file position into `buffer`, in
  /// one transfer where the host can, and stops after the first record that comes back short.
  /// The count covers the records read in full and the bytes of that short one; a failure after
  /// whole records leaves them read and counts the failed record as short with no byte. This
  /// version reads the records one by one with `Read`.
  virtual DosResult ReadRecords(uint16_t handle, uint16_t record_length, std::span<uint8_t> buffer);
  /// Writes consecutive records of `record_length` bytes at the file position, in one transfer
  /// where the host can; a full disk shows as a short count, the first record not written in
  /// full being where the writing stopped. A failure after whole records leaves them written
  /// and shows as a short count. This version writes the records one by one with `Write`.
  virtual DosResult WriteRecords(uint16_t handle, uint16_t record_length,
                                 std::span<const uint8_t> bytes);
  /// Moves the file position to `offset` from the start of the file (42h, method 0).
  virtual DosResult Seek(uint16_t handle, uint32_t offset) = 0;
  /// Deletes a file (41h).
  virtual DosResult Delete(std::string_view name) = 0;
  /// Gives a file a new name (56h); a new name that is taken fails with
  /// `dos_error::kAccessDenied` and leaves both names as they were.
  virtual DosResult Rename(std::string_view from, std::string_view to) = 0;
  /// Ends the program with a return code (4Ch) through `EndProgram`.
  [[noreturn]] virtual void Terminate(int code) = 0;
  /// A key naming the file a DOS name designates, for telling whether two names are one file;
  /// empty when the name designates nothing that exists.
  virtual std::string Identify(std::string_view name) = 0;
};

/// The name bytes before the first zero byte.
std::string_view DosNameBytes(std::string_view name);

}  // namespace xj

#endif  // XJ_PLATFORM_DOS_H_
