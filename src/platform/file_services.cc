// DOS file services by record.
#include "platform/file_services.h"

#include <algorithm>
#include <cstdlib>

namespace xj {

namespace {

// The file offset of a record that `LastRecord` admits; it fits 32 bits.
uint32_t RecordOffset(uint32_t number, uint16_t length) {
  // Record 3 of 512 bytes starts at (3 - 1) * 512 = 1024. The product is formed in 64 bits, and
  // number must be at least 1, or the subtraction wraps.
  return static_cast<uint32_t>(uint64_t{number - 1} * length);
}

// DosResult has one value for both cases; here it goes to handle on success and to error on
// failure, with the other field 0.
FileResult FromDos(DosResult r) {
  return r.ok ? FileResult{true, r.value, 0} : FileResult{false, 0, r.value};
}

}  // namespace

FileResult CreateFile(Dos& dos, std::string_view name, uint16_t attributes) {
  return FromDos(dos.Create(name, attributes));
}

FileResult CreateNewFile(Dos& dos, std::string_view name, uint16_t attributes) {
  return FromDos(dos.CreateNew(name, attributes));
}

FileResult OpenFile(Dos& dos, std::string_view name) { return FromDos(dos.Open(name, 2)); }

FileResult OpenFileForReading(Dos& dos, std::string_view name) {
  return FromDos(dos.Open(name, 0));
}

bool CloseFile(Dos& dos, uint16_t handle) { return !dos.Close(handle).ok; }

FileResult DeleteFile(Dos& dos, std::string_view name) { return FromDos(dos.Delete(name)); }

FileResult RenameFile(Dos& dos, std::string_view from, std::string_view to) {
  return FromDos(dos.Rename(from, to));
}

RecordRead ReadRecord(Dos& dos, uint16_t handle, uint32_t number, uint16_t length,
                      uint8_t* buffer) {
  // LastRecord(0) is 0, so a length of 0 is refused for every number.
  if (number == 0 || number > LastRecord(length)) {
    return {ReadOutcome::kFailed, kBadRecordNumber};
  }
  DosResult seek = dos.Seek(handle, RecordOffset(number, length));
  if (!seek.ok) return {ReadOutcome::kFailed, seek.value};
  DosResult read = dos.Read(handle, std::span<uint8_t>(buffer, length));
  if (!read.ok) return {ReadOutcome::kFailed, read.value};
  // At the file's end a read of 0 bytes is kShort with count 0, not a failure.
  return {read.value == length ? ReadOutcome::kFull : ReadOutcome::kShort, read.value};
}

RecordWrite WriteRecord(Dos& dos, uint16_t handle, uint32_t number, uint16_t length,
                        const uint8_t* buffer) {
  if (number == 0 || number > LastRecord(length)) return {false, kBadRecordNumber};
  DosResult seek = dos.Seek(handle, RecordOffset(number, length));
  if (!seek.ok) return {false, seek.value};
  DosResult write = dos.Write(handle, std::span<const uint8_t>(buffer, length));
  if (!write.ok) return {false, write.value};
  // After a short write ok is false but count holds the bytes written, not an error code.
  return {write.value == length, write.value};
}

RecordsRead ReadRecords(Dos& dos, uint16_t handle, uint32_t first, uint16_t length, uint16_t count,
                        uint8_t* buffer) {
  if (first == 0 || first > LastRecord(length)) return {0, true};
  // Cuts the request at the last possible record. With length 16384 LastRecord is 262144, so first
  // 262143 and count 3 leave 2 records.
  size_t records = std::min<size_t>(count, LastRecord(length) - first + 1);
  if (!dos.Seek(handle, RecordOffset(first, length)).ok) return {0, true};
  DosResult read = dos.ReadRecords(handle, length, std::span<uint8_t>(buffer, records * length));
  if (!read.ok) return {0, true};
  // Compared with the count asked for, not the reduced one, so a request cut at the last record
  // also reports ended.
  return {read.value, read.value < static_cast<size_t>(count) * length};
}

RecordsWrite WriteRecords(Dos& dos, uint16_t handle, uint32_t first, uint16_t length,
                          uint16_t count, const uint8_t* buffer) {
  // The length must not be 0, as the byte count is divided by it below.
  if (first == 0 || first > LastRecord(length) || length == 0) return {false, 0};
  size_t records = std::min<size_t>(count, LastRecord(length) - first + 1);
  if (!dos.Seek(handle, RecordOffset(first, length)).ok) return {false, 0};
  DosResult write =
      dos.WriteRecords(handle, length, std::span<const uint8_t>(buffer, records * length));
  if (!write.ok) return {false, 0};
  // Rounds down to whole records: 250 bytes written at length 100 make 2, and with count 3 the
  // result is {false, 2}.
  uint16_t written = static_cast<uint16_t>(write.value / length);
  return {written == count, written};
}

void ExitToDos(Dos& dos, int code) {
  dos.Terminate(code);
  std::abort();  // Terminate never returns; a DOS that did would leave the program nowhere to go.
}

}  // namespace xj
