// The host's side of a printer target: a file or device opened for writing, or a print command
// started with a pipe into its input and one out of its standard error. The printer port
// (printer_target.h) keeps the bytes, the jobs and the failures; this is only what the host's calls
// do, in printer_link_posix.cc (open, posix_spawn, poll, waitpid) and printer_link_win32.cc
// (CreateFileW, CreatePipe, CreateProcessW, PeekNamedPipe).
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
  kFile,     ///< Anything else: a file the bytes are appended to.
};

/// What a write did.
struct LinkWrite {
  size_t written = 0;  ///< Bytes the target took.
  bool full = false;   ///< A command's pipe is full: the rest has to wait.
  std::string error;   ///< Why the target refused the bytes; empty when it did not.
};

/// What a device says of its status.
enum class DeviceStatusKind {
  kStatus,    ///< It reported a BIOS status byte.
  kNoStatus,  ///< It has no status to report: taken as ready.
  kFailed,    ///< Asking it failed (the reason in `error`).
};

/// One open printer target on the host.
class PrinterLink {
 public:
  PrinterLink() = default;
  /// Closes what is still open, without waiting for a command.
  ~PrinterLink();
  PrinterLink(const PrinterLink&) = delete;
  PrinterLink& operator=(const PrinterLink&) = delete;

  /// What `path` names now.
  static PrinterPathKind Examine(const std::string& path);
  /// Opens a file or device for writing: a file is appended to and created when `create`;
  /// false with the host's reason when it cannot.
  bool OpenPath(const std::string& path, bool device, bool create, std::string* error);
  /// Starts `command` with the host's shell (`/bin/sh -c`, or `cmd.exe /c` on Windows), its input
  /// from a pipe that never blocks the program, its output going nowhere and its standard error
  /// into a pipe of its own; false with the reason when it cannot.
  bool StartCommand(const std::string& command, std::string* error);
  /// Whether the target's input is open.
  bool input_open() const { return input_ != kNone; }
  /// Writes what the target takes now.
  LinkWrite Write(const uint8_t* data, size_t size);
  /// The BIOS status of a device, where it reports one (the parallel-port status of `/dev/lp*`).
  DeviceStatusKind DeviceStatus(uint8_t* status, std::string* error);
  /// Whether the command closed its input without reading what the pipe holds.
  bool InputAbandoned();
  /// Whether the pipe holds bytes the command has not read.
  bool Unread();
  /// From now on writes wait for a command that reads slowly (at the end of the program).
  void WaitOnWrites();
  /// Closes the target's input: a file or device is closed, a command sees its input end.
  void CloseInput();
  /// Reads what the command wrote on its standard error and has not been read, up to `size`
  /// bytes; 0 when nothing waits, and when the command closed its standard error (then
  /// `errors_open()` turns false).
  size_t ReadErrors(char* buffer, size_t size);
  /// Whether the command's standard error is still open.
  bool errors_open() const { return errors_ != kNone; }
  /// Waits up to `ms` milliseconds for the command to write on its standard error.
  void WaitForErrors(int ms);
  /// Whether the command has ended; once it has, its end is kept.
  bool CommandEnded();
  /// Waits for the command to end.
  void WaitForCommand();
  /// Whether the command ended with exit status 0.
  bool EndedWell() const;
  /// How the command ended: "exit status N", or "signal N" where the host has signals.
  std::string EndText() const;
  /// Closes everything; a command still running is left to end by itself.
  void Close();
  /// Whether a command was started and not yet closed.
  bool has_command() const { return process_ != kNone; }

 private:
  /// No host file, pipe or process: neither a file descriptor, a process id nor a Windows
  /// handle has this value.
  static constexpr intptr_t kNone = -1;

  intptr_t input_ = kNone;    ///< The file or device, or the write end of the command's pipe.
  intptr_t errors_ = kNone;   ///< The read end of the command's standard error.
  intptr_t process_ = kNone;  ///< The command's process id, or its process handle.
  intptr_t unread_ = kNone;   ///< Windows: the read end of the input pipe, for PeekNamedPipe.
  /// Windows: writes wait while the pipe is full (the pipe itself never blocks there, as the
  /// program's own read end would keep a write to a command that ended waiting for ever).
  bool wait_on_writes_ = false;
  bool ended_ = false;
  int end_status_ = 0;  ///< The wait status, or the exit code on Windows.
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_LINK_H_
