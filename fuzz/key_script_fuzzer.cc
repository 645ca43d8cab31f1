// Fuzzes the key-script parser. A script either parses or names the line and column of its
// fault; a parsed script's keys are typed by the script keyboard in order until they run out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/gb2312.h"
#include "platform/script_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const xj::Gb2312 gb;
  std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<xj::ScriptKey> keys;
  std::string error;
  if (!xj::ParseKeyScript(script, gb, &keys, &error)) {
    XJ_FUZZ_CHECK(error.find("line ") != std::string::npos);
    XJ_FUZZ_CHECK(error.find("column ") != std::string::npos);
    return 0;
  }
  XJ_FUZZ_CHECK(error.empty());
  // No key without at least one byte of script.
  XJ_FUZZ_CHECK(keys.size() <= size);
  const std::vector<xj::ScriptKey> parsed = keys;
  xj::ScriptKeyboard keyboard(std::move(keys));
  for (const xj::ScriptKey& key : parsed) {
    XJ_FUZZ_CHECK(keyboard.ReadKey() == key.word);
  }
  XJ_FUZZ_CHECK(keyboard.remaining() == 0);
  return 0;
}
