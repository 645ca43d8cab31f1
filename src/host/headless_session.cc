// The in-process headless host.
#include "host/headless_session.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include "app/error_messages.h"
#include "host/program.h"
#include "platform/screen_dump.h"
#include "platform/temp_folder.h"
#include "platform/utf16.h"

namespace xj {

namespace {

// Watches the screen at every key the program takes: a message shown by the merge stands on
// row 23 from column 0 with the cursor right after it while its key is awaited.
class WatchingKeyboard : public Keyboard {
 public:
  // Everything is held by reference, so the keyboard, screen, message list and hook must outlive
  // this object. Run keeps it on the stack next to the session members it refers to.
  WatchingKeyboard(Keyboard& inner, const CellVideo& video, std::vector<int>& messages,
                   const std::function<void(const CellVideo&)>& hook)
      : inner_(inner), video_(video), messages_(messages), hook_(hook) {}

  // The hook and the message check run before the inner read, while the screen still shows what
  // the program is waiting on. PeekKey does neither, so polling for a key records nothing.
  uint16_t ReadKey() override {
    if (hook_) hook_(video_);
    if (int code = ErrorMessages::WaitingMessage(video_)) messages_.push_back(code);
    return inner_.ReadKey();
  }
  std::optional<uint16_t> PeekKey() override { return inner_.PeekKey(); }
  uint8_t ShiftFlags() override { return inner_.ShiftFlags(); }

 private:
  Keyboard& inner_;
  const CellVideo& video_;
  std::vector<int>& messages_;
  const std::function<void(const CellVideo&)>& hook_;
};

}  // namespace

HeadlessSession::HeadlessSession() : dir_(MakeTempFolder("xinjian-session-")) {}

HeadlessSession::HeadlessSession(std::string dir) : dir_(std::move(dir)), owns_dir_(false) {}

HeadlessSession::HeadlessSession(MemoryDos& disk) : owns_dir_(false), memory_(&disk) {}

HeadlessSession::HeadlessSession(MemoryDos& disk, const Gb2312& gb)
    : owns_dir_(false), memory_(&disk), gb_(gb) {}

HeadlessSession::~HeadlessSession() {
  if (owns_dir_ && !dir_.empty()) RemoveFolder(dir_);
}

void HeadlessSession::WriteFile(const std::string& name, std::string_view bytes) {
  if (memory_ != nullptr) {
    memory_->AddFile(name, std::string(bytes));
    return;
  }
  // Names are UTF-8, as the host's files take them.
  std::filesystem::path path = PathOfUtf8(dir_) / PathOfUtf8(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> HeadlessSession::ReadFile(const std::string& name) const {
  if (memory_ != nullptr) return memory_->File(name);
  std::ifstream in(PathOfUtf8(dir_) / PathOfUtf8(name), std::ios::binary);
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
  keyboard_.Append(std::move(keys));
  // Every run on the host's files starts with no handle open, as a program started afresh does.
  std::optional<HostDos> host_dos;
  Dos* dos = memory_;
  if (dos == nullptr) dos = &host_dos.emplace(dir_, gb_);
  WatchingKeyboard watching(keyboard_, video_, messages_, on_key_read_);
  printer_.report = [this](const std::string& message) { statusRow_ = message; };
  // The printer-not-ready message waits for a key like every other wait.
  auto idle = [this] {
    if (keyboard_.remaining() == 0) EndProgram({0, true});
    return PrinterWait::kKeepWaiting;
  };
  // A printer that is busy is waited for with a pause, as on the host, never by spinning.
  auto pause = [] {
    std::this_thread::yield();
    return PrinterWait::kKeepWaiting;
  };
  auto note = [this](std::string_view line) { notes_.emplace_back(line); };
  auto program =
      std::make_unique<Program>(Machine{video_, watching, *dos, printer_, idle, pause, note});
  ProgramExit exit = program->Run();
  result.keysRanOut = exit.keys_ran_out;
  result.status = exit.keys_ran_out ? 3 : 0;
  return result;
}

std::string HeadlessSession::Screen() const { return ScreenToUtf8(video_, gb_); }

std::string HeadlessSession::Row(int row) const { return RowToUtf8(video_, row, gb_); }

}  // namespace xj
