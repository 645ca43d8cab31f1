// DOS file services on the host: what every host shares (the mapping of names, the handles and
// their file positions, the record transfers); the host's own calls are in host_dos_posix.cc and
// host_dos_win32.cc.
#include "platform/host_dos.h"

#include <algorithm>

namespace xj {

HostDos::~HostDos() {
  for (Slot& slot : slots_) {
    if (slot.file != kNoFile) CloseHostFile(slot.file);
  }
}

std::string HostDos::HostPath(std::string_view name) const {
  std::string_view bytes = DosNameBytes(name);
  std::string path;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      // Only single bytes are tested for the backslash. The trail of symbol code 0x815C has the
      // same value, but it is consumed with its lead below and never becomes a slash.
      path.push_back(b == '\\' ? '/' : static_cast<char>(b));
      continue;
    }
    char32_t cp = i + 1 < bytes.size() ? gb_.Decode(b, static_cast<uint8_t>(bytes[i + 1])) : 0;
    // One pair without a character voids the whole name, where ToUtf8 would put '?', so the path
    // cannot end up naming another file.
    if (cp == 0) return std::string();
    AppendUtf8(&path, cp);
    ++i;
  }
  // Tested before the base folder is added, or an empty name would turn into the path of the
  // folder itself.
  if (path.empty()) return path;
  if (!IsAbsoluteHostPath(path) && !base_dir_.empty()) path = base_dir_ + "/" + path;
  return path;
}

// Slots 0 to 31 serve handles 5 to 36. A number outside that range and a free slot both give null,
// which the callers report as an invalid handle.
HostDos::Slot* HostDos::Find(uint16_t handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kHandleSlots || slots_[index].file == kNoFile) return nullptr;
  return &slots_[index];
}

// Takes over the host file in either case: when no slot is free it is closed here, so the caller
// must not close it again.
DosResult HostDos::Adopt(intptr_t file) {
  for (int i = 0; i < kHandleSlots; ++i) {
    if (slots_[i].file == kNoFile) {
      slots_[i] = Slot{file, 0};
      return {true, static_cast<uint16_t>(kFirstHandle + i)};
    }
  }
  CloseHostFile(file);
  return {false, dos_error::kTooManyOpenFiles};
}

DosResult HostDos::Close(uint16_t handle) {
  Slot* slot = Find(handle);
  if (!slot) return {false, dos_error::kInvalidHandle};
  CloseHostFile(slot->file);
  *slot = Slot{};
  return {true, 0};
}

DosResult HostDos::Read(uint16_t handle, std::span<uint8_t> buffer) {
  Slot* slot = Find(handle);
  if (!slot) return {false, dos_error::kInvalidHandle};
  // The count is returned in 16 bits, so one call moves at most 65535 bytes, however large the
  // buffer.
  Transfer t = ReadAt(*slot, buffer.first(std::min<size_t>(buffer.size(), 0xFFFF)));
  // An error leaves the position where it was, even if some bytes had been moved before it.
  if (t.error) return {false, dos_error::kAccessDenied};
  slot->position += static_cast<uint32_t>(t.done);
  return {true, static_cast<uint16_t>(t.done)};
}

DosResult HostDos::Write(uint16_t handle, std::span<const uint8_t> bytes) {
  Slot* slot = Find(handle);
  if (!slot) return {false, dos_error::kInvalidHandle};
  Transfer t = WriteAt(*slot, bytes.first(std::min<size_t>(bytes.size(), 0xFFFF)));
  if (t.error) return {false, dos_error::kAccessDenied};
  slot->position += static_cast<uint32_t>(t.done);
  return {true, static_cast<uint16_t>(t.done)};
}

DosResult HostDos::ReadRecords(uint16_t handle, uint16_t record_length, std::span<uint8_t> buffer) {
  Slot* slot = Find(handle);
  if (!slot) return {false, dos_error::kInvalidHandle};
  // Only whole records are requested: a large buffer with 128-byte records gives 65535 / 128 = 511
  // of them, or 65408 bytes. Length 0 is caught before the division.
  size_t records = record_length == 0 ? 0 : std::min<size_t>(buffer.size(), 0xFFFF) / record_length;
  Transfer t = ReadAt(*slot, buffer.first(records * record_length));
  if (t.error) {
    // The records read in full stand; the one the failure hit brought nothing.
    t.done -= t.done % record_length;
    // With 128-byte records and an error after 300 bytes, 256 are reported as success and the
    // position stops at the third record, where the next read begins.
    if (t.done == 0) return {false, dos_error::kAccessDenied};
  }
  slot->position += static_cast<uint32_t>(t.done);
  return {true, static_cast<uint16_t>(t.done)};
}

DosResult HostDos::WriteRecords(uint16_t handle, uint16_t record_length,
                                std::span<const uint8_t> bytes) {
  Slot* slot = Find(handle);
  if (!slot) return {false, dos_error::kInvalidHandle};
  size_t records = record_length == 0 ? 0 : std::min<size_t>(bytes.size(), 0xFFFF) / record_length;
  Transfer t = WriteAt(*slot, bytes.first(records * record_length));
  // Whole records are enforced only after an error. A full disk is none, so with 300 bytes of room
  // the count stays 300, partial record included.
  if (t.error) {
    // The records written in full stand; the one the failure hit counts as not written.
    t.done -= t.done % record_length;
    if (t.done == 0) return {false, dos_error::kAccessDenied};
  }
  slot->position += static_cast<uint32_t>(t.done);
  return {true, static_cast<uint16_t>(t.done)};
}

DosResult HostDos::Seek(uint16_t handle, uint32_t offset) {
  Slot* slot = Find(handle);
  if (!slot) return {false, dos_error::kInvalidHandle};
  // No host call is needed, as each transfer passes its own position. An offset past the end of
  // the file is therefore accepted here.
  slot->position = offset;
  return {true, 0};
}

void HostDos::Terminate(int code) { EndProgram({code}); }

}  // namespace xj
