// The headless host in process: a stand-in PC with scripted keys, the cell screen, files in a
// temporary working folder (or on an in-memory disk) and a recording printer. Tests drive whole
// sessions through it.
#ifndef XJ_HOST_HEADLESS_SESSION_H_
#define XJ_HOST_HEADLESS_SESSION_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gb2312.h"
#include "platform/host_dos.h"
#include "platform/memory_dos.h"
#include "platform/printer_port.h"
#include "platform/script_keyboard.h"
#include "platform/video.h"

namespace xj {

/// How a session ended.
struct SessionResult {
  int status = 0;           ///< The host's exit status: 0 ended, 3 keys ran out.
  bool keysRanOut = false;  ///< The script ended while the program waited for a key.
  std::string scriptError;  ///< Set when the key script was malformed (nothing ran).
};

/// One session of the program.
class HeadlessSession {
 public:
  /// Makes a fresh temporary working folder, removed again at the end.
  HeadlessSession();
  /// Works in an existing folder, which is left in place.
  explicit HeadlessSession(std::string dir);
  /// Keeps its files on an in-memory disk, which must outlive the session: its capacity,
  /// read-only files and failing reads then reach the program, and its call log shows what the
  /// program did.
  explicit HeadlessSession(MemoryDos& disk);
  /// As above, with a copy of display tables already built (building them takes longer than a
  /// short session; the fuzz targets run many).
  HeadlessSession(MemoryDos& disk, const Gb2312& gb);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  /// The working folder (empty on an in-memory disk).
  const std::string& dir() const { return dir_; }
  /// Writes a file in the working folder or on the in-memory disk (bytes as given).
  void WriteFile(const std::string& name, std::string_view bytes);
  /// Reads a file of the working folder or of the in-memory disk, or nothing when it does not
  /// exist.
  std::optional<std::string> ReadFile(const std::string& name) const;
  /// Converts UTF-8 to GB2312 text (for master and data files in tests).
  std::string Gb(std::string_view utf8) const;

  /// Runs the program with the keys of a script until it exits or the keys run out.
  SessionResult Run(std::string_view script);

  /// The screen as 25 UTF-8 lines.
  std::string Screen() const;
  /// One screen row as UTF-8, trailing blanks trimmed.
  std::string Row(int row) const;
  /// The cell buffer.
  const CellVideo& video() const { return video_; }
  /// The printer port, for scripting its status and reading what was printed.
  RecordingPrinterPort& printer() { return printer_; }
  /// The display mapping.
  const Gb2312& gb() const { return gb_; }
  /// The numbered messages shown, in order (seen at the key each of them waits for).
  const std::vector<int>& messages() const { return messages_; }
  /// What the host's status row shows: the printer's last report, or nothing.
  const std::string& statusRow() const { return statusRow_; }
  /// What the program told for standard error, in order.
  const std::vector<std::string>& notes() const { return notes_; }
  /// Called whenever the program is about to take a key, to look at the screen then.
  void set_on_key_read(std::function<void(const CellVideo&)> hook) {
    on_key_read_ = std::move(hook);
  }

 private:
  std::string dir_;
  bool owns_dir_ = true;
  MemoryDos* memory_ = nullptr;
  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  RecordingPrinterPort printer_;
  std::vector<int> messages_;
  std::string statusRow_;
  std::vector<std::string> notes_;
  std::function<void(const CellVideo&)> on_key_read_;
};

}  // namespace xj

#endif  // XJ_HOST_HEADLESS_SESSION_H_
