// Helpers for the run state.
#include "merge/run_state.h"

#include <string>

namespace xj {

// Skips the buffer's two leading bytes and stops at the first zero byte or CR, so a name reads the
// same as typed or zero-terminated.
std::string_view DosName(const PromptBuffer& buffer) {
  std::string_view all(reinterpret_cast<const char*>(&buffer.bytes[2]), buffer.bytes.size() - 2);
  size_t zero = all.find('\0');
  size_t cr = all.find('\r');
  size_t end = std::min(zero, cr);
  return all.substr(0, std::min(end, all.size()));
}

bool DesignatesRunInput(Dos& dos, const RunState& run, std::string_view name) {
  std::string file = dos.Identify(name);
  // Without this, two names that cannot be identified would compare equal.
  if (file.empty()) return false;
  if (file == dos.Identify(DosName(run.masterName))) return true;
  return run.dataFileUsed && file == dos.Identify(DosName(run.dataName));
}

}  // namespace xj
