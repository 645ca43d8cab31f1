// Helpers shared by the DOS implementations.
#include "platform/dos.h"

namespace xj {

std::string_view DosNameBytes(std::string_view name) {
  size_t zero = name.find('\0');
  return zero == std::string_view::npos ? name : name.substr(0, zero);
}

}  // namespace xj
