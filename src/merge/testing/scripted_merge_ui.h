// A person who answers the merge engine from a key script, as the console would: a message takes
// one key (F1 ends the program), a typed value or a file name is typed up to Enter, Backspace
// rubbing out the last character. What the engine showed is kept for the tests to look at.
#ifndef XJ_MERGE_TESTING_SCRIPTED_MERGE_UI_H_
#define XJ_MERGE_TESTING_SCRIPTED_MERGE_UI_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "merge/merge_ui.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/keyboard.h"
#include "platform/script_keyboard.h"

namespace xj {

/// The merge engine's person, from a key script.
class ScriptedMergeUi : public MergeUi {
 public:
  /// A prompt shown for a kind-2 variable.
  struct Prompt {
    std::string text;
    PromptKind kind;
    bool operator==(const Prompt&) const = default;
  };

  explicit ScriptedMergeUi(const Gb2312& gb) : gb_(gb) {}
  /// Adds the keys of a script (UTF-8, as the headless host takes it); false, with the reason in
  /// `error`, when it is malformed.
  bool Type(std::string_view script, std::string* error = nullptr) {
    std::vector<ScriptKey> keys;
    std::string why;
    if (!ParseKeyScript(script, gb_, &keys, &why)) {
      if (error != nullptr) *error = why;
      return false;
    }
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    return true;
  }

  bool ShowMessage(ErrorCode code) override {
    messages.push_back(code);
    if (enterAtMessages) return false;
    return NextKey() == keys::kF1;
  }
  void KeepMessage() override { ++kept; }
  void Beep() override { ++bells; }
  void ShowValuePrompt(std::string_view text, PromptKind kind) override {
    prompts.push_back({std::string(text), kind});
  }
  bool AskValue(VariableValue& value) override {
    ++valuesAsked;
    std::string typed;
    if (!TypeLine(kMaxValueBytes, &typed)) return false;
    value.Clear();
    for (char c : typed) value.Push(static_cast<uint8_t>(c));
    return true;
  }
  bool AskFileToDelete(FileName& name) override {
    ++deleteQuestions;
    std::string typed;
    if (!TypeLine(kNameCapacity, &typed)) return false;
    name.Assign(typed);
    return true;
  }
  void EndDiskFullQuestion() override { ++deleteQuestionsEnded; }

  /// Keys not yet taken.
  size_t remaining() const { return keys_.size() - next_; }

  /// Every message is answered with Enter, and takes no key of the script.
  bool enterAtMessages = false;

  /// The messages shown, in order.
  std::vector<int> messages;
  /// The prompts shown, in order.
  std::vector<Prompt> prompts;
  /// Messages kept on the screen, values asked, bells rung, disk-full questions asked and ended.
  int kept = 0;
  int valuesAsked = 0;
  int bells = 0;
  int deleteQuestions = 0;
  int deleteQuestionsEnded = 0;

 private:
  /// The next key; when none is left the program ends as when a key script runs out.
  uint16_t NextKey() {
    if (next_ == keys_.size()) EndProgram({3, true});
    return keys_[next_++].word;
  }
  /// Types a line of at most `capacity` bytes up to Enter; false at F1.
  bool TypeLine(size_t capacity, std::string* line) {
    for (;;) {
      const uint16_t key = NextKey();
      if (key == keys::kF1) return false;
      if (key == keys::kEnter) return true;
      if (key == keys::kBackspace) {
        // A character whose bytes are both high is rubbed out whole.
        size_t n = line->size();
        size_t cut = n >= 2 && static_cast<uint8_t>((*line)[n - 1]) >= 0x80 &&
                             static_cast<uint8_t>((*line)[n - 2]) >= 0x80
                         ? 2
                         : 1;
        line->resize(n >= cut ? n - cut : 0);
        continue;
      }
      const char ch = static_cast<char>(key & 0xFF);
      if (ch != 0 && line->size() < capacity) line->push_back(ch);
    }
  }

  const Gb2312& gb_;
  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
};

}  // namespace xj

#endif  // XJ_MERGE_TESTING_SCRIPTED_MERGE_UI_H_
