// Temporary folders.
#include "platform/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/utf16.h"

namespace xj {

namespace {

/// How many names are tried before giving up.
constexpr int kTries = 100;

}  // namespace

std::string MakeTempFolder(std::string_view prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return std::string();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int i = 0; i < kTries; ++i) {
    const std::filesystem::path folder =
        base / PathOfUtf8(std::string(prefix) + std::to_string(random() % 1000000000));
    // create_directory says false, without an error, when the name is taken.
    if (std::filesystem::create_directory(folder, ec)) return Utf8OfPath(folder);
    if (ec) return std::string();
  }
  return std::string();
}

bool RemoveFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(PathOfUtf8(path), ec);
  return !ec;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace xj
