// Printer targets over Win32 calls: the spool in a temporary file deleted on close, CreateFileW for
// files and ports (\\.\LPT1, \\.\USB001) with LockFileEx for the job, the parallel port's status
// from IOCTL_PAR_QUERY_INFORMATION, and a print command run by cmd.exe through CreateProcessW in a
// job object of its own, with anonymous pipes. The command's input pipe does not block
// (PIPE_NOWAIT), and the program keeps a handle of the pipe's read end of its own, so that
// PeekNamedPipe tells whether the command has read everything; a write to a full pipe looks at
// whether the command still runs. Windows has no signals, so a command ends with an exit status
// only, and a command that closes its input without reading is seen only when it ends.
#include <windows.h>

#include "platform/printer_link.h"
// After windows.h, which they build on.
#include <ntddpar.h>
#include <winioctl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/printer_port.h"
#include "platform/utf16.h"

namespace xj {

namespace {

/// What the command's input pipe holds before the port is busy.
constexpr DWORD kPipeSize = 65536;
/// The exit code of a command that the program ended because its job was given up.
constexpr UINT kEndedExitCode = 1;
/// The name of the variable that tells a print command the fold width of its job.
constexpr std::wstring_view kFoldVariable = L"XINJIAN_FOLD";

/// The names Windows reserves for devices, in every folder and with every extension.
constexpr std::array<std::string_view, 4> kReservedNames = {"PRN", "AUX", "NUL", "CON"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"LPT", "COM"};

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }

/// The system's text for an error code, in English where the system has it, without the
/// full stop and line end it comes with.
std::string ErrorText(DWORD err) {
  wchar_t text[512];
  DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                              err, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text, 512, nullptr);
  if (size == 0) {
    size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err,
                          0, text, 512, nullptr);
  }
  std::string message = Utf8OfWide(std::wstring_view(text, size));
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "error " + std::to_string(err);
  return message;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

/// The BIOS status of a parallel port's status flags.
uint8_t BiosStatusOfParallelStatus(UCHAR status) {
  uint8_t bios = 0;
  if ((status & PARALLEL_BUSY) == 0) bios |= printer_status::kNotBusy;
  if (status & PARALLEL_SELECTED) bios |= printer_status::kSelected;
  if (status & PARALLEL_PAPER_EMPTY) bios |= printer_status::kOutOfPaper;
  if (status & (PARALLEL_OFF_LINE | PARALLEL_POWER_OFF | PARALLEL_NOT_CONNECTED)) {
    bios |= printer_status::kIoError;
  }
  return bios;
}

/// The program's environment for a print command, with XINJIAN_FOLD set to `fold` (none when 0),
/// as CreateProcessW takes it: NUL-terminated entries, and one NUL more at the end.
std::wstring CommandEnvironment(char fold) {
  std::wstring environment;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
    const std::wstring_view text(entry);
    const bool is_fold = text.size() > kFoldVariable.size() && text[kFoldVariable.size()] == L'=' &&
                         _wcsnicmp(entry, kFoldVariable.data(), kFoldVariable.size()) == 0;
    if (!is_fold) {
      environment += text;
      environment += L'\0';
    }
    entry += text.size() + 1;
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  if (fold != 0) {
    environment += kFoldVariable;
    environment += L'=';
    environment += static_cast<wchar_t>(fold);
    environment += L'\0';
  }
  environment += L'\0';
  return environment;
}

}  // namespace

bool IsPrinterDeviceName(std::string_view target) {
  if (target.starts_with("\\\\.\\") || target.starts_with("//./")) return true;
  const size_t slash = target.find_last_of("\\/:");
  std::string_view base = slash == std::string_view::npos ? target : target.substr(slash + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view name : kReservedNames) {
    if (EqualsIgnoringCase(base, name)) return true;
  }
  for (std::string_view prefix : kNumberedDevices) {
    if (base.size() == 4 && EqualsIgnoringCase(base.substr(0, 3), prefix) && base[3] >= '1' &&
        base[3] <= '9') {
      return true;
    }
  }
  return false;
}

SpoolFile::~SpoolFile() {
  if (file_ != kNone) CloseHandle(AsHandle(file_));
}

bool SpoolFile::Open(std::string* error) {
  if (file_ != kNone) return true;
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  wchar_t name[MAX_PATH + 1];
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"xjj", 0, name) == 0) {
    *error = "Cannot make a spool file: " + ErrorText(GetLastError());
    return false;
  }
  // Nobody else can open it, and it is gone when it is closed.
  HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "Cannot make a spool file in " + Utf8OfWide(folder) + ": " + ErrorText(GetLastError());
    DeleteFileW(name);
    return false;
  }
  file_ = FromHandle(file);
  size_ = 0;
  return true;
}

bool SpoolFile::Append(const uint8_t* data, size_t size, std::string* error) {
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = {};
    const uint64_t offset = size_ + done;
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 20));
    if (!WriteFile(AsHandle(file_), data + done, chunk, &written, &at) || written == 0) {
      *error = ErrorText(GetLastError());
      // What did not go in whole is taken back, so that a retry writes it again in its place.
      LARGE_INTEGER end;
      end.QuadPart = static_cast<LONGLONG>(size_);
      SetFilePointerEx(AsHandle(file_), end, nullptr, FILE_BEGIN);
      SetEndOfFile(AsHandle(file_));
      return false;
    }
    done += written;
  }
  size_ += size;
  return true;
}

size_t SpoolFile::ReadAt(uint64_t offset, uint8_t* data, size_t size, std::string* error) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(AsHandle(file_), data, static_cast<DWORD>(std::min<size_t>(size, 1u << 20)), &got,
                &at) ||
      got == 0) {
    *error = got == 0 ? "the spool file ended early" : ErrorText(GetLastError());
    return 0;
  }
  return got;
}

void SpoolFile::Clear() {
  if (file_ != kNone) {
    LARGE_INTEGER start = {};
    SetFilePointerEx(AsHandle(file_), start, nullptr, FILE_BEGIN);
    SetEndOfFile(AsHandle(file_));
  }
  size_ = 0;
}

PrinterLink::~PrinterLink() { Close(); }

PrinterPathKind PrinterLink::Examine(const std::string& path) {
  const std::wstring wide = WideOfUtf8(path);
  if (IsPrinterDeviceName(path)) {
    // A port is there when it opens.
    HANDLE device = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return PrinterPathKind::kMissing;
    CloseHandle(device);
    return PrinterPathKind::kDevice;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PrinterPathKind::kMissing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PrinterPathKind::kFolder;
  return PrinterPathKind::kFile;
}

LinkOpen PrinterLink::OpenPath(const std::string& path, PrinterPathKind kind, std::string* error) {
  const bool device = kind == PrinterPathKind::kDevice;
  HANDLE file =
      CreateFileW(WideOfUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, device ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = ErrorText(GetLastError());
    return LinkOpen::kFailed;
  }
  if (!device) {
    // One run at a time: the lock covers the whole file, also what the job will add.
    OVERLAPPED whole = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
      const DWORD err = GetLastError();
      CloseHandle(file);
      if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) {
        *error = "in use by another run";
        return LinkOpen::kWaiting;
      }
      *error = "cannot lock it: " + ErrorText(err);
      return LinkOpen::kFailed;
    }
    // Every write goes to the file's end.
    LARGE_INTEGER end = {};
    SetFilePointerEx(file, end, nullptr, FILE_END);
  }
  input_ = FromHandle(file);
  return LinkOpen::kOpened;
}

bool PrinterLink::StartCommand(const std::string& command, char fold, std::string* error) {
  ended_ = false;
  end_status_ = 0;
  SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input_read, input_write, errors_read, errors_write;
  if (!CreatePipe(&input_read, &input_write, &inherited, kPipeSize)) {
    *error = "Cannot make a pipe for the printer command: " + ErrorText(GetLastError());
    return false;
  }
  if (!CreatePipe(&errors_read, &errors_write, &inherited, 0)) {
    *error = "Cannot make a pipe for the printer command: " + ErrorText(GetLastError());
    CloseHandle(input_read);
    CloseHandle(input_write);
    return false;
  }
  // The command inherits only its ends of the pipes.
  SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errors_read, HANDLE_FLAG_INHERIT, 0);
  DWORD no_wait = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  SetNamedPipeHandleState(input_write, &no_wait, nullptr, nullptr);
  // The command's output would land on the program's screen, so it goes nowhere; what it says on
  // its standard error is kept and shown.
  HANDLE null_output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = null_output;
  startup.hStdError = errors_write;
  wchar_t shell[MAX_PATH];
  const DWORD shell_size = GetEnvironmentVariableW(L"ComSpec", shell, MAX_PATH);
  std::wstring line = L"\"";
  line += shell_size > 0 && shell_size < MAX_PATH ? std::wstring(shell, shell_size) : L"cmd.exe";
  line += L"\" /d /s /c \"" + WideOfUtf8(command) + L"\"";
  const std::wstring environment = CommandEnvironment(fold);
  // A job object holds the command and everything it starts, so that giving up the job ends them
  // all; a process group of its own, so that a Ctrl-C at the console is the program's key, not
  // the command's end.
  HANDLE group = CreateJobObjectW(nullptr, nullptr);
  if (group != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(group, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  PROCESS_INFORMATION process = {};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                     CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                     const_cast<wchar_t*>(environment.c_str()), nullptr, &startup, &process);
  const DWORD start_error = GetLastError();
  CloseHandle(errors_write);
  if (null_output != INVALID_HANDLE_VALUE) CloseHandle(null_output);
  if (!started) {
    CloseHandle(input_read);
    CloseHandle(input_write);
    CloseHandle(errors_read);
    if (group != nullptr) CloseHandle(group);
    *error = "Printer command could not start: " + ErrorText(start_error);
    return false;
  }
  if (group != nullptr && !AssignProcessToJobObject(group, process.hProcess)) {
    CloseHandle(group);
    group = nullptr;
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  // The program's own handle of the read end only looks at what the command has not read.
  SetHandleInformation(input_read, HANDLE_FLAG_INHERIT, 0);
  input_ = FromHandle(input_write);
  unread_ = FromHandle(input_read);
  errors_ = FromHandle(errors_read);
  process_ = FromHandle(process.hProcess);
  group_ = group != nullptr ? FromHandle(group) : kNone;
  return true;
}

LinkWrite PrinterLink::Write(const uint8_t* data, size_t size) {
  LinkWrite result;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, kPipeSize));
  DWORD written = 0;
  if (!WriteFile(AsHandle(input_), data, chunk, &written, nullptr)) {
    result.error = ErrorText(GetLastError());
    return result;
  }
  result.written = written;
  if (written > 0 || process_ == kNone) return result;
  // A full pipe; when its command has ended, nothing will ever read it.
  if (WaitForSingleObject(AsHandle(process_), 0) == WAIT_OBJECT_0) {
    result.error = ErrorText(ERROR_BROKEN_PIPE);
    return result;
  }
  result.full = true;
  return result;
}

uint64_t PrinterLink::FileLength() {
  LARGE_INTEGER size = {};
  if (input_ == kNone || !GetFileSizeEx(AsHandle(input_), &size)) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

bool PrinterLink::TruncateFile(uint64_t length) {
  if (input_ == kNone) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  return SetFilePointerEx(AsHandle(input_), at, nullptr, FILE_BEGIN) &&
         SetEndOfFile(AsHandle(input_));
}

bool PrinterLink::SyncFile(std::string* error) {
  if (input_ == kNone || FlushFileBuffers(AsHandle(input_))) return true;
  *error = ErrorText(GetLastError());
  return false;
}

DeviceStatusKind PrinterLink::DeviceStatus(uint8_t* status, std::string* error) {
  (void)error;
  // Only a parallel port says how it is; a USB printer or any other port is taken as ready.
  PAR_QUERY_INFORMATION info = {};
  DWORD got = 0;
  if (!DeviceIoControl(AsHandle(input_), IOCTL_PAR_QUERY_INFORMATION, nullptr, 0, &info,
                       sizeof info, &got, nullptr) ||
      got < sizeof info) {
    return DeviceStatusKind::kNoStatus;
  }
  *status = BiosStatusOfParallelStatus(info.Status);
  return DeviceStatusKind::kStatus;
}

bool PrinterLink::ReaderGone() {
  // The program holds the read end itself, so the pipe never breaks while it runs.
  return false;
}

bool PrinterLink::Unread() {
  DWORD unread = 0;
  return unread_ != kNone &&
         PeekNamedPipe(AsHandle(unread_), nullptr, 0, nullptr, &unread, nullptr) && unread > 0;
}

void PrinterLink::CloseInput() {
  if (input_ != kNone) CloseHandle(AsHandle(input_));
  input_ = kNone;
}

size_t PrinterLink::ReadErrors(char* buffer, size_t size) {
  if (errors_ == kNone) return 0;
  DWORD waiting = 0;
  if (!PeekNamedPipe(AsHandle(errors_), nullptr, 0, nullptr, &waiting, nullptr)) {
    // The command closed its standard error: nothing more can come.
    CloseHandle(AsHandle(errors_));
    errors_ = kNone;
    return 0;
  }
  if (waiting == 0) return 0;
  DWORD got = 0;
  if (!ReadFile(AsHandle(errors_), buffer, static_cast<DWORD>(std::min<size_t>(size, waiting)),
                &got, nullptr)) {
    return 0;
  }
  return got;
}

bool PrinterLink::CommandEnded() {
  if (ended_ || process_ == kNone) return true;
  const DWORD waited = WaitForSingleObject(AsHandle(process_), 0);
  if (waited == WAIT_TIMEOUT) return false;
  DWORD code = 0;
  if (waited == WAIT_OBJECT_0 && GetExitCodeProcess(AsHandle(process_), &code)) {
    end_status_ = static_cast<int>(code);
  }
  ended_ = true;
  return true;
}

bool PrinterLink::CommandEndsWithin(int ms) {
  if (ended_ || process_ == kNone) return true;
  WaitForSingleObject(AsHandle(process_), static_cast<DWORD>(ms));
  return CommandEnded();
}

void PrinterLink::EndCommand() {
  if (process_ == kNone) return;
  CloseInput();
  if (group_ != kNone) {
    TerminateJobObject(AsHandle(group_), kEndedExitCode);
  } else {
    TerminateProcess(AsHandle(process_), kEndedExitCode);
  }
  WaitForSingleObject(AsHandle(process_), INFINITE);
  CommandEnded();
}

bool PrinterLink::EndedWell() const { return end_status_ == 0; }

std::string PrinterLink::EndText() const {
  const auto code = static_cast<uint32_t>(end_status_);
  // Codes from 0x80000000 on are the system's (an exception, a process ended from outside).
  if (code >= 0x80000000u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return std::string("exit status ") + hex;
  }
  return "exit status " + std::to_string(code);
}

void PrinterLink::Close() {
  if (process_ != kNone && !CommandEnded()) EndCommand();
  CloseInput();
  for (intptr_t* handle : {&unread_, &errors_, &process_, &group_}) {
    if (*handle != kNone) CloseHandle(AsHandle(*handle));
    *handle = kNone;
  }
}

}  // namespace xj
