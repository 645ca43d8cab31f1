// The in-process headless host.
#include "host/headless_session.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/program.h"
#include "platform/screen_dump.h"

namespace xj {

HeadlessSession::HeadlessSession() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "xinjian-session-XXXXXX").string();
  if (char* made = mkdtemp(tmpl.data())) dir_ = made;
}

HeadlessSession::~HeadlessSession() {
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void HeadlessSession::WriteFile(const std::string& name, std::string_view bytes) {
  std::filesystem::path path = std::filesystem::path(dir_) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> HeadlessSession::ReadFile(const std::string& name) const {
  std::ifstream in(std::filesystem::path(dir_) / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string HeadlessSession::Gb(std::string_view utf8) const {
  std::string out;
  gb_.FromUtf8(utf8, &out);
  return out;
}

SessionResult HeadlessSession::Run(std::string_view script) {
  SessionResult result;
  std::vector<ScriptKey> keys;
  if (!ParseKeyScript(script, gb_, &keys, &result.scriptError)) {
    result.status = 2;
    return result;
  }
  keyboard_.Append(keys);
  HostDos dos(dir_, gb_);
  auto program = std::make_unique<Program>(Machine{video_, keyboard_, dos, printer_, {}});
  ProgramExit exit = program->Run();
  result.keysRanOut = exit.keys_ran_out;
  result.status = exit.keys_ran_out ? 3 : 0;
  return result;
}

std::string HeadlessSession::Screen() const { return ScreenToUtf8(video_, gb_); }

std::string HeadlessSession::Row(int row) const { return RowToUtf8(video_, row, gb_); }

}  // namespace xj
