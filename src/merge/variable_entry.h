// One row of the variable table: a name of 1 to 40 bytes and a value of 0 to 100 bytes, each
// followed by a zero byte, with their lengths kept beside them.
#ifndef XJ_MERGE_VARIABLE_ENTRY_H_
#define XJ_MERGE_VARIABLE_ENTRY_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "text/text_bytes.h"

namespace xj {

using text::kMaxNameBytes;
using text::kMaxValueBytes;

/// A variable's value: up to 100 bytes and a zero byte.
struct VariableValue {
  std::array<uint8_t, kMaxValueBytes + 1> bytes{};
  uint8_t length = 0;
  /// Empties the value.
  void Clear() {
    length = 0;
    bytes[0] = 0;
  }
  /// Appends a byte; the caller checks the room.
  void Push(uint8_t b) {
    bytes[length++] = b;
    bytes[length] = 0;
  }
  /// The value's bytes.
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), length);
  }
};

/// One row of the variable table.
struct VariableEntry {
  std::array<uint8_t, kMaxNameBytes + 1> name{};
  uint8_t nameLength = 0;
  VariableValue value;
  /// The name's bytes.
  std::string_view nameView() const {
    return std::string_view(reinterpret_cast<const char*>(name.data()), nameLength);
  }
};

}  // namespace xj

#endif  // XJ_MERGE_VARIABLE_ENTRY_H_
