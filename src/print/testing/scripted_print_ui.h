// A person at the keyboard for the print ways' tests and fuzz targets: keys and page ranges from a
// script, and a record of the messages, bells, pauses and record errors the print ways asked for.
// No console is built.
#ifndef XJ_PRINT_TESTING_SCRIPTED_PRINT_UI_H_
#define XJ_PRINT_TESTING_SCRIPTED_PRINT_UI_H_

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "print/print_ui.h"

namespace xj {

/// `PrintUi` from a script.
class ScriptedPrintUi : public PrintUi {
 public:
  /// One key of the script.
  struct Key {
    PrintKey key = PrintKey::kOther;
    /// Already waiting while the print way is busy: the stop test sees it. Any key is taken by a
    /// wait for a key.
    bool waiting = false;
  };

  /// Adds keys in the key-script form the tests write: `<C-c>` is Ctrl-C, `<poll>` marks the
  /// key after it as waiting, any other token (`<Space>`, `<Enter>`) or character another key.
  void Type(std::string_view script) {
    bool waiting = false;
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '<') {
        const size_t end = script.find('>', i);
        const std::string_view token = script.substr(i, end - i + 1);
        i = end;
        if (token == "<poll>") {
          waiting = true;
          continue;
        }
        keys.push_back({token == "<C-c>" ? PrintKey::kCtrlC : PrintKey::kOther, waiting});
      } else {
        keys.push_back({PrintKey::kOther, waiting});
      }
      waiting = false;
    }
  }

  void Show(PrintMessage message) override {
    shown.push_back(message);
    standing = message;
  }
  PrintKey TakeKey(bool wait) override {
    if (keys.empty() || (!wait && !keys.front().waiting)) {
      // With every key used, a wait for a key ends the run as the headless program's does.
      if (wait) throw ProgramExit{3, true};
      return PrintKey::kNone;
    }
    const PrintKey key = keys.front().key;
    keys.pop_front();
    ++keysTaken;
    atKeys.push_back(standing);
    return key;
  }
  void Refuse() override { ++bells; }
  void Idle(bool atMessage) override {
    ++(atMessage ? idlesAtMessage : pauses);
    if (onIdle) onIdle();
  }
  void ShowRecordError(RecordErrorDisplay display) override { recordErrors.push_back(display); }
  PageRange AskPageRange() override {
    ++rangesAsked;
    if (ranges.empty()) return {};
    const PageRange range = ranges.front();
    ranges.pop_front();
    return range;
  }

  /// The keys not taken yet.
  std::deque<Key> keys;
  /// The page ranges of the next copies of page print; every page when none is left.
  std::deque<PageRange> ranges;
  /// Called at every pause, to change the printer while the print ways wait.
  std::function<void()> onIdle;

  /// The messages shown, in order, and the one standing now.
  std::vector<PrintMessage> shown;
  PrintMessage standing = PrintMessage::kNone;
  /// The message standing when each key was taken.
  std::vector<PrintMessage> atKeys;
  int keysTaken = 0;
  int bells = 0;
  int idlesAtMessage = 0;
  int pauses = 0;
  int rangesAsked = 0;
  std::vector<RecordErrorDisplay> recordErrors;
};

}  // namespace xj

#endif  // XJ_PRINT_TESTING_SCRIPTED_PRINT_UI_H_
