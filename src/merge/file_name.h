// A file name as the merge keeps and passes it: up to 63 bytes, GB2312 characters allowed, always
// followed by a zero byte for DOS.
#ifndef XJ_MERGE_FILE_NAME_H_
#define XJ_MERGE_FILE_NAME_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace xj {

/// Most bytes of a file name.
constexpr uint8_t kNameCapacity = 63;

/// A file name with its zero byte.
class FileName {
 public:
  FileName() = default;
  /// A name of the first 63 bytes of `name`, up to a zero byte in it.
  explicit FileName(std::string_view name) { Assign(name); }
  /// Takes the first 63 bytes of `name`, up to a zero byte in it.
  void Assign(std::string_view name) {
    length_ = 0;
    for (char c : name) {
      if (c == '\0' || length_ == kNameCapacity) break;
      bytes_[length_++] = c;
    }
    bytes_[length_] = '\0';
  }
  /// The name's bytes, without the zero byte.
  std::string_view view() const { return std::string_view(bytes_.data(), length_); }
  /// Whether the name has no byte.
  bool empty() const { return length_ == 0; }

 private:
  std::array<char, kNameCapacity + 1> bytes_{};
  uint8_t length_ = 0;
};

}  // namespace xj

#endif  // XJ_MERGE_FILE_NAME_H_
