// Helpers for tests that merge whole copies through the in-process headless host: the dialogue of
// a run by copy way A, and the copy files it leaves.
#ifndef XJ_APP_TESTING_SESSION_COPIES_H_
#define XJ_APP_TESTING_SESSION_COPIES_H_

#include <optional>
#include <string>
#include <string_view>

#include "app/error_messages.h"
#include "host/headless_session.h"
#include "merge/testing/engine_run.h"

namespace xj::testing_support {

using xj::CopyText;
using xj::Enters;

/// A run with copy way A: the master file, an optional data file, the number of copies, and
/// what is typed after the copy-way key (answers to typed variables, keys for messages).
struct DialogRun {
  std::string master;
  std::string data;  // empty: no data file
  int copies = 1;
  std::string after;  // key script after the copy way
};

/// Writes LETTER.TXT (and DATA.DAT) and runs the dialog and the copies; returns the result.
inline SessionResult RunCopies(HeadlessSession& s, const DialogRun& run) {
  s.WriteFile("LETTER.TXT", run.master);
  std::string keys = "LETTER.TXT<Enter>";
  if (run.data.empty()) {
    keys += "n";
  } else {
    s.WriteFile("DATA.DAT", run.data);
    keys += "yDATA.DAT<Enter>";
  }
  keys += std::to_string(run.copies) + "<Enter>a" + run.after;
  return s.Run(keys);
}

/// The first question of a run on its title screen, where a run that ended waits again.
inline constexpr std::string_view kFirstQuestion = "the first question of the next run";

/// Where the program of a session that ran out of keys waits: the first question of a run, a
/// numbered message, a typed variable's value, or else the cursor's row and column with the row's
/// text.
inline std::string WaitingAt(const HeadlessSession& s) {
  const ScreenPos cursor = s.video().GetCursor();
  if (cursor == ScreenPos{11, 25} && s.Row(11) == "          请输入主文件名:" &&
      s.Row(12).empty()) {
    return std::string(kFirstQuestion);
  }
  if (int code = ErrorMessages::WaitingMessage(s.video())) return "message " + std::to_string(code);
  if (cursor == ScreenPos{18, 0}) return "a typed value";
  return "row " + std::to_string(cursor.row) + " column " + std::to_string(cursor.col) + ": " +
         s.Row(cursor.row);
}

/// The text of copy file `name` of a session, or "<missing>" when there is no such file, or
/// "<bad blocks>" when it is not made of whole blocks ending in 0x1A.
inline std::string CopyFileText(const HeadlessSession& s, const std::string& name) {
  std::optional<std::string> file = s.ReadFile(name);
  if (!file) return "<missing>";
  bool ok = false;
  std::string text = CopyText(*file, &ok);
  return ok ? text : "<bad blocks>";
}

}  // namespace xj::testing_support

#endif  // XJ_APP_TESTING_SESSION_COPIES_H_
