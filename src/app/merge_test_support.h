// Helpers for tests that merge whole copies through the in-process headless host.
#ifndef XJ_APP_MERGE_TEST_SUPPORT_H_
#define XJ_APP_MERGE_TEST_SUPPORT_H_

#include <optional>
#include <string>
#include <string_view>

#include "host/headless_session.h"

namespace xj::testing_support {

/// A run with copy way A: the master file, an optional data file, the number of copies, and
/// what is typed after the copy-way key (answers to typed variables, keys for messages).
struct MergeRun {
  std::string master;
  std::string data;  // empty: no data file
  int copies = 1;
  std::string after;  // key script after the copy way
};

/// Writes LETTER.TXT (and DATA.DAT) and runs the dialog and the copies; returns the result.
inline SessionResult RunCopies(HeadlessSession& s, const MergeRun& run) {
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

/// The text of copy file `name` of a session, or "<missing>" when there is no such file, or
/// "<bad blocks>" when it is not made of whole blocks ending in 0x1A.
inline std::string CopyFileText(const HeadlessSession& s, const std::string& name) {
  std::optional<std::string> file = s.ReadFile(name);
  if (!file) return "<missing>";
  bool ok = false;
  std::string text = CopyText(*file, &ok);
  return ok ? text : "<bad blocks>";
}

/// `n` Enter keys, for messages that wait for a key.
inline std::string Enters(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "<Enter>";
  return out;
}

}  // namespace xj::testing_support

#endif  // XJ_APP_MERGE_TEST_SUPPORT_H_
