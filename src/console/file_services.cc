// DOS file services by record.
#include "console/file_services.h"

#include <cstdlib>

namespace xj {

namespace {

// The file offset of a record that `LastRecord` admits; it fits 32 bits.
uint32_t RecordOffset(uint32_t number, uint16_t length) {
  // `number` must be at least 1, or the subtraction wraps. The product is formed in 64 bits:
  // record 33554432 of 128 bytes starts at 4294967168, just inside 32 bits.
  return static_cast<uint32_t>(uint64_t{number - 1} * length);
}

// `DosResult` has one value for both outcomes, a handle or an error code; this sorts it into the
// field that fits.
FileResult FromDos(DosResult r) {
  return r.ok ? FileResult{true, r.value, 0} : FileResult{false, 0, r.value};
}

}  // namespace

FileResult CreateFile(Dos& dos, std::string_view name, uint16_t attributes) {
  return FromDos(dos.Create(name, attributes));
}

FileResult OpenFile(Dos& dos, std::string_view name) { return FromDos(dos.Open(name, 2)); }

// Returns true when the close failed, the reverse of the `ok` flags elsewhere.
bool CloseFile(Dos& dos, uint16_t handle) { return !dos.Close(handle).ok; }

FileResult DeleteFile(Dos& dos, std::string_view name) { return FromDos(dos.Delete(name)); }

RecordRead ReadRecord(Dos& dos, uint16_t handle, uint32_t number, uint16_t length,
                      uint8_t* buffer) {
  // Checked before any DOS call, so a refused number leaves the file position alone.
  if (number == 0 || number > LastRecord(length)) {
    return {ReadOutcome::kFailed, kBadRecordNumber};
  }
  DosResult seek = dos.Seek(handle, RecordOffset(number, length));
  if (!seek.ok) return {ReadOutcome::kFailed, seek.value};
  DosResult read = dos.Read(handle, std::span<uint8_t>(buffer, length));
  if (!read.ok) return {ReadOutcome::kFailed, read.value};
  return {read.value == length ? ReadOutcome::kFull : ReadOutcome::kShort, read.value};
}

RecordWrite WriteRecord(Dos& dos, uint16_t handle, uint32_t number, uint16_t length,
                        const uint8_t* buffer) {
  if (number == 0 || number > LastRecord(length)) return {false, kBadRecordNumber};
  DosResult seek = dos.Seek(handle, RecordOffset(number, length));
  if (!seek.ok) return {false, seek.value};
  DosResult write = dos.Write(handle, std::span<const uint8_t>(buffer, length));
  if (!write.ok) return {false, write.value};
  // A write cut short is not a DOS error: `ok` is false, but the count holds the bytes written
  // instead of an error code.
  return {write.value == length, write.value};
}

void ExitToDos(Dos& dos, int code) {
  dos.Terminate(code);
  std::abort();  // Terminate never returns; a DOS that did would leave the program nowhere to go.
}

}  // namespace xj
