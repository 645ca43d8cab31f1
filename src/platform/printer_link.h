// The host's side of a printer target: the spool file that holds a print job until it is handed
// over, and the target the job goes to: a file, device or named pipe opened for writing without
// blocking and locked for the job, or a print command started in a process group of its own with a
// pipe into its input and one out of its standard error. The printer port (printer_target.h) keeps
// the job and its failures; this is only what the host's calls do, in printer_link_posix.cc (open,
// flock, posix_spawn, poll, waitpid, kill) and printer_link_win32.cc (CreateFileW, LockFileEx,
// CreateProcessW in a job object, PeekNamedPipe).
#ifndef XJ_PLATFORM_PRINTER_LINK_H_
#define XJ_PLATFORM_PRINTER_LINK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xj {

/// Whether a printer target names a device by its name: a path under /dev, or on Windows a
/// device path (`\\.\LPT1`, `\\.\USB001`) or one of the reserved device names (`PRN`, `LPT1`
/// to `LPT9`, `COM1` to `COM9`, with or without an extension).
bool IsPrinterDeviceName(std::string_view target);

#ifndef _WIN32
/// Turns a parallel-port status as the host's printer device reports it (busy inverted, error and
/// acknowledge active low) into BIOS printer status bits.
uint8_t BiosStatusOfLpStatus(int lp_status);
#endif

/// What a printer target's path names on the host.
enum class PrinterPathKind {
  kMissing,  ///< Nothing.
  kFolder,   ///< A folder, which takes no bytes.
  kDevice,   ///< A character device (`/dev/lp0`, `\\.\LPT1`): written through, never created.
  kFifo,     ///< A named pipe: written to while a reader has it open, never created.
  kFile,     ///< Anything else: a file the bytes are appended to.
};

/// How opening a target for a job went.
enum class LinkOpen {
  kOpened,   ///< It is open, and locked for the job.
  kWaiting,  ///< Not now, but it may be soon (another run holds it, a pipe has no reader yet).
  kFailed,   ///< It cannot be opened (the reason in the error).
};

/// What a write did.
struct LinkWrite {
  size_t written = 0;  ///< Bytes the target took.
  bool full = false;   ///< The target takes no more now (a full pipe, a busy device).
  std::string error;   ///< Why the target refused the bytes; empty when it did not.
};

/// What a device says of its status.
enum class DeviceStatusKind {
  kStatus,    ///< It reported a BIOS status byte.
  kNoStatus,  ///< It has no status to report: taken as ready.
  kFailed,    ///< Asking it failed (the reason in `error`).
};

/// A file of the program's own that holds the bytes of a print job until the job has been
/// accepted: nobody else can open it, and it is gone when it is closed or the program ends.
class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  /// Makes the file in the host's folder for temporary files, unless it is open already.
  bool Open(std::string* error);
  /// Whether it is open.
  bool is_open() const { return file_ != kNone; }
  /// Appends `size` bytes; false with the host's reason when they did not all go in (the file
  /// then holds what it held before).
  bool Append(const uint8_t* data, size_t size, std::string* error);
  /// Reads up to `size` bytes from `offset`; the number read, or 0 with `error` set.
  size_t ReadAt(uint64_t offset, uint8_t* data, size_t size, std::string* error);
  /// Empties the file for the next job.
  void Clear();
  /// Bytes the file holds.
  uint64_t size() const { return size_; }

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t file_ = kNone;
  uint64_t size_ = 0;
};

/// One open printer target on the host.
class PrinterLink {
 public:
  PrinterLink() = default;
  /// Closes what is still open; a command still running is ended.
  ~PrinterLink();
  PrinterLink(const PrinterLink&) = delete;
  PrinterLink& operator=(const PrinterLink&) = delete;

  /// What `path` names now.
  static PrinterPathKind Examine(const std::string& path);
  /// Opens a file, device or named pipe of kind `kind` for writing, without blocking, and takes
  /// its lock for the job; a file is appended to and created when missing. `kWaiting` and
  /// `kFailed` come with the reason in `error`.
  LinkOpen OpenPath(const std::string& path, PrinterPathKind kind, std::string* error);
  /// Starts `command` with the host's shell (`/bin/sh -c`, or `cmd.exe /c` on Windows) in a
  /// process group of its own, its input from a pipe that never blocks the program, its output
  /// going nowhere and its standard error into a pipe of its own. `fold` (A to D), when not 0,
  /// is put in its environment as XINJIAN_FOLD, which is removed from it otherwise. False with
  /// the reason when it cannot start.
  bool StartCommand(const std::string& command, char fold, std::string* error);
  /// Whether the target's input is open.
  bool input_open() const { return input_ != kNone; }
  /// Writes what the target takes now.
  LinkWrite Write(const uint8_t* data, size_t size);
  /// The length of the open file.
  uint64_t FileLength();
  /// Cuts the open file to `length` bytes.
  bool TruncateFile(uint64_t length);
  /// Writes what the host holds of the open file to its disk; false with the reason.
  bool SyncFile(std::string* error);
  /// The BIOS status of a device, where it reports one (the parallel-port status of `/dev/lp*`).
  DeviceStatusKind DeviceStatus(uint8_t* status, std::string* error);
  /// Whether nobody reads the pipe any more: the command closed its input, or the last reader
  /// of a named pipe closed it.
  bool ReaderGone();
  /// Whether the pipe holds bytes that its reader has not read.
  bool Unread();
  /// Closes the target's input: a file or device is closed and unlocked, a command sees its
  /// input end.
  void CloseInput();
  /// Reads what the command wrote on its standard error and has not been read, up to `size`
  /// bytes; 0 when nothing waits, and when the command closed its standard error (then
  /// `errors_open()` turns false).
  size_t ReadErrors(char* buffer, size_t size);
  /// Whether the command's standard error is still open.
  bool errors_open() const { return errors_ != kNone; }
  /// Whether the command has ended; once it has, its end is kept.
  bool CommandEnded();
  /// Whether the command has ended or ends within `ms` milliseconds, waiting that long at most.
  bool CommandEndsWithin(int ms);
  /// Ends the command and everything it started (its process group, or its job object), and
  /// waits until it has ended.
  void EndCommand();
  /// Whether the command ended with exit status 0.
  bool EndedWell() const;
  /// How the command ended: "exit status N", or "signal N" where the host has signals.
  std::string EndText() const;
  /// Closes everything; a command still running is ended.
  void Close();
  /// Whether a command was started and not yet closed.
  bool has_command() const { return process_ != kNone; }

 private:
  /// No host file, pipe or process: neither a file descriptor, a process id nor a Windows
  /// handle has this value.
  static constexpr intptr_t kNone = -1;

  intptr_t input_ = kNone;    ///< The file, device or named pipe, or the command's input pipe.
  intptr_t errors_ = kNone;   ///< The read end of the command's standard error.
  intptr_t process_ = kNone;  ///< The command's process id, or its process handle.
#ifdef _WIN32
  intptr_t unread_ = kNone;  ///< The read end of the input pipe, for PeekNamedPipe.
  intptr_t group_ = kNone;   ///< The job object the command runs in.
#endif
  bool ended_ = false;
  int end_status_ = 0;  ///< The wait status, or the exit code on Windows.
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_LINK_H_
