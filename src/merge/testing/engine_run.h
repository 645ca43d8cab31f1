// Whole copies made by the merge engine alone, on an in-memory disk, with a scripted person: the
// master file and an optional data file, the number of copies, and the keys that answer the
// messages and the typed values. The copies are written as LETTER.001, LETTER.002, ... as copy way
// A names them.
#ifndef XJ_MERGE_TESTING_ENGINE_RUN_H_
#define XJ_MERGE_TESTING_ENGINE_RUN_H_

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/merge_engine.h"
#include "merge/testing/scripted_merge_ui.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"

namespace xj {

/// A run of the engine.
struct MergeRun {
  std::string master;
  std::string data;  ///< Empty: no data file.
  int copies = 1;
  std::string keys;  ///< Answers to the messages and typed values, in order.
};

/// How a run ended, as the program's status would tell it.
struct RunResult {
  int status = 0;           ///< 3: the run ended and the program went on (or the keys ran out);
                            ///< 0: F1 ended the program; 2: the keys were malformed.
  bool keysRanOut = false;  ///< The keys ran out while the engine asked for one.
};

/// The engine on an in-memory disk with a scripted person.
class EngineRun {
 public:
  EngineRun() : ui_(gb_), engine_(disk_, ui_) {}

  /// Writes LETTER.TXT (and DATA.DAT) and makes the copies.
  RunResult Run(const MergeRun& run) {
    disk_.AddFile("LETTER.TXT", run.master);
    if (!run.data.empty()) disk_.AddFile("DATA.DAT", run.data);
    if (!ui_.Type(run.keys)) return {2, false};
    RunFiles& files = engine_.files();
    try {
      files.OpenMaster("LETTER.TXT");
      if (!run.data.empty()) files.OpenData("DATA.DAT");
      bool ended = !run.data.empty() && engine_.StartDataInput();
      if (ended) engine_.messages().ShowError(kEmptyFile);
      for (int copy = 1; !ended && copy <= run.copies; ++copy) {
        if (engine_.StartCopy()) {
          engine_.messages().ShowError(kEmptyFile);
          break;
        }
        char name[16];
        std::snprintf(name, sizeof name, "LETTER.%03X", copy);
        files.CreateCopy(name);
        if (!engine_.WriteCopy()) break;
        files.CloseCopy();
      }
      files.End(RunEnd::kEndOfRun);
      // The program goes on to the next run's questions, which no key answers.
      return {3, true};
    } catch (const ProgramExit& exit) {
      return {exit.keys_ran_out ? 3 : exit.code, exit.keys_ran_out};
    }
  }

  /// A file of the disk, or nothing.
  std::optional<std::string> ReadFile(const std::string& name) const { return disk_.File(name); }
  /// Converts UTF-8 to GB2312.
  std::string Gb(std::string_view utf8) const {
    std::string out;
    gb_.FromUtf8(utf8, &out);
    return out;
  }
  /// The numbered messages shown, in order.
  const std::vector<int>& messages() const { return ui_.messages; }
  /// The scripted person.
  ScriptedMergeUi& ui() { return ui_; }
  /// The disk.
  MemoryDos& disk() { return disk_; }
  /// The engine.
  MergeEngine& engine() { return engine_; }

 private:
  Gb2312 gb_;
  MemoryDos disk_;
  ScriptedMergeUi ui_;
  MergeEngine engine_;
};

/// The text of a copy file: its bytes before the closing 0x1A bytes. Empty when the file does
/// not have whole 128-byte blocks ending in at least 128 bytes 0x1A (`ok` false then).
inline std::string CopyText(const std::string& file, bool* ok) {
  *ok = false;
  if (file.size() % 128 != 0 || file.size() < 128) return {};
  size_t end = file.size();
  while (end > 0 && file[end - 1] == '\x1A') --end;
  if (file.size() - end < 128) return {};
  // The file is the smallest number of blocks that holds the text and 128 bytes 0x1A.
  if ((end + 128 + 127) / 128 * 128 != file.size()) return {};
  *ok = true;
  return file.substr(0, end);
}

/// The text of copy file `name`, or "<missing>" when there is no such file, or "<bad blocks>"
/// when it is not made of whole blocks ending in 0x1A.
inline std::string CopyFileText(const EngineRun& run, const std::string& name) {
  std::optional<std::string> file = run.ReadFile(name);
  if (!file) return "<missing>";
  bool ok = false;
  std::string text = CopyText(*file, &ok);
  return ok ? text : "<bad blocks>";
}

/// `n` Enter keys, for messages that wait for a key.
inline std::string Enters(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<Enter>";
  return keys;
}

}  // namespace xj

#endif  // XJ_MERGE_TESTING_ENGINE_RUN_H_
