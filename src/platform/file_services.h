// DOS file services by name and by numbered fixed-length record: the program's only way to
// files. Every transfer names its record and seeks to it first; no file position is relied on.
#ifndef XJ_PLATFORM_FILE_SERVICES_H_
#define XJ_PLATFORM_FILE_SERVICES_H_

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace xj {

/// The program's own error code for a record number outside 1 to `LastRecord(length)`.
constexpr uint16_t kBadRecordNumber = 7;

/// The number of the last record of `length` bytes that a file can hold: file positions are 32
/// bits wide, so a record must end within the first 4 GiB.
constexpr uint32_t LastRecord(uint16_t length) {
  // Records of one byte would reach 2^32, one past the last record number.
  return length == 0
             ? 0
             : static_cast<uint32_t>(std::min<uint64_t>((uint64_t{1} << 32) / length, UINT32_MAX));
}

/// How a record read went.
enum class ReadOutcome { kFailed, kFull, kShort };

/// Result of `ReadRecord`: the outcome and the byte count, or the error code when failed.
struct RecordRead {
  ReadOutcome outcome = ReadOutcome::kFailed;
  uint16_t count = 0;
};

/// Result of `WriteRecord`: success, and the bytes written or the error code.
struct RecordWrite {
  bool ok = false;
  uint16_t count = 0;
};

/// Result of `ReadRecords`: the bytes read, and whether the reading stopped at a record that was
/// not read in full (the file's end).
struct RecordsRead {
  uint16_t count = 0;
  bool ended = false;
};

/// Result of `WriteRecords`: the records written in full, and whether that was all of them.
struct RecordsWrite {
  bool ok = false;
  uint16_t records = 0;
};

/// Result of a call by name: success, and the handle or the error code.
struct FileResult {
  bool ok = false;
  uint16_t handle = 0;
  uint16_t error = 0;
};

/// Creates a file, or cuts an existing one to length 0, open for reading and writing.
FileResult CreateFile(Dos& dos, std::string_view name, uint16_t attributes);
/// Creates a file under a name that no file has yet, open for reading and writing; a name that is
/// taken fails with `dos_error::kFileExists` and is left as it was.
FileResult CreateNewFile(Dos& dos, std::string_view name, uint16_t attributes);
/// Opens an existing file for reading and writing (mode 2).
FileResult OpenFile(Dos& dos, std::string_view name);
/// Opens an existing file for reading only (mode 0).
FileResult OpenFileForReading(Dos& dos, std::string_view name);
/// Closes a handle; returns true when that failed.
bool CloseFile(Dos& dos, uint16_t handle);
/// Deletes a file by name.
FileResult DeleteFile(Dos& dos, std::string_view name);
/// Gives a file a new name that no file has; a taken name fails and changes nothing.
FileResult RenameFile(Dos& dos, std::string_view from, std::string_view to);
/// Reads record `number` (from 1) of `length` bytes into `buffer`.
RecordRead ReadRecord(Dos& dos, uint16_t handle, uint32_t number, uint16_t length, uint8_t* buffer);
/// Writes record `number` (from 1) of `length` bytes from `buffer`; a short write fails.
RecordWrite WriteRecord(Dos& dos, uint16_t handle, uint32_t number, uint16_t length,
                        const uint8_t* buffer);
/// Reads up to `count` consecutive records of `length` bytes from record `first` on into
/// `buffer` in one transfer (`count` × `length` at most 65,535). The reading stops where reading
/// the records one by one with `ReadRecord` would: at the first record that comes back short,
/// whose bytes count, or that fails or lies past record 32768, which brings none.
RecordsRead ReadRecords(Dos& dos, uint16_t handle, uint32_t first, uint16_t length, uint16_t count,
                        uint8_t* buffer);
/// Writes `count` consecutive records of `length` bytes from `buffer` as records `first` on in
/// one transfer (`count` × `length` at most 65,535). The writing stops where writing the records
/// one by one with `WriteRecord` would: at the first record not written in full, whether the
/// disk is full, the write fails or the record lies past record 32768.
RecordsWrite WriteRecords(Dos& dos, uint16_t handle, uint32_t first, uint16_t length,
                          uint16_t count, const uint8_t* buffer);
/// Ends the program with a return code.
[[noreturn]] void ExitToDos(Dos& dos, int code);

}  // namespace xj

#endif  // XJ_PLATFORM_FILE_SERVICES_H_
