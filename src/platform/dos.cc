// Helpers shared by the DOS implementations, and the end of the program.
#include "platform/dos.h"

namespace xj {

// Ends the program by throwing, cuts DOS names at their zero byte, and gives Dos its default
// record transfers, which loop over the virtual Read and Write.
void EndProgram(const ProgramExit& exit) { throw exit; }

std::string_view DosNameBytes(std::string_view name) {
  size_t zero = name.find('\0');
  return zero == std::string_view::npos ? name : name.substr(0, zero);
}

DosResult Dos::ReadRecords(uint16_t handle, uint16_t record_length, std::span<uint8_t> buffer) {
  size_t done = 0;
  // Only whole records are asked for: a buffer of 10 bytes with records of 4 takes 8 at most. A
  // record length of 0 transfers nothing and succeeds.
  while (record_length > 0 && done + record_length <= buffer.size()) {
    DosResult read = Read(handle, buffer.subspan(done, record_length));
    if (!read.ok) return done == 0 ? read : DosResult{true, static_cast<uint16_t>(done)};
    done += read.value;
    if (read.value < record_length) break;
  }
  return {true, static_cast<uint16_t>(done)};
}

DosResult Dos::WriteRecords(uint16_t handle, uint16_t record_length,
                            std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (record_length > 0 && done + record_length <= bytes.size()) {
    DosResult write = Write(handle, bytes.subspan(done, record_length));
    // An error is passed on only when nothing was written before it.
    if (!write.ok) return done == 0 ? write : DosResult{true, static_cast<uint16_t>(done)};
    done += write.value;
    if (write.value < record_length) break;
  }
  return {true, static_cast<uint16_t>(done)};
}

}  // namespace xj
