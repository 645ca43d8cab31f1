// The merge engine's questions and messages on the console. The dialogue's texts are GB2312 at run
// time (this file is compiled with a GB2312 execution character set).
#include "app/console_merge_ui.h"

#include "app/screen_layout.h"
#include "console/prompt_editor.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using namespace app_screen;

// The closing $ marks the end of the text and does not reach the screen, so the answer starts
// right after the colon.
constexpr std::string_view kDiskFullPrompt = "磁盘满, 请输入欲删除的文件名(按PF1键, 则返回):$";
constexpr std::string_view kDiskFullWarning = "(切不可删除当前正在使用的主文件和数据文件)$";
/// The rows that a typed variable's prompt clears.
constexpr int kPromptRowsEnd = kVariableAnswerRow + 1;
/// Bytes a typed value may have.
constexpr uint8_t kAnswerCapacity = kMaxValueBytes;

}  // namespace

// The window ends at kMessageLastCol, so what stands to the right of the message on both rows
// stays. The text the window held on the upper row is lost, and the lower row is left blank in
// kClearAttr.
void ConsoleMergeUi::KeepMessage() {
  console_.ScrollWindow({kScrolledMessageRow, 0}, {kMessageRow, kMessageLastCol}, 1, kClearAttr);
}

void ConsoleMergeUi::ShowValuePrompt(std::string_view text, PromptKind kind) {
  // The end row is included, and the answer row lies in between, so the value typed for the last
  // prompt is gone before the next is asked.
  for (int row = kVariablePromptRow; row <= kPromptRowsEnd; ++row) {
    console_.BlankRowTail(row, 0, kScreenCols - 1);
  }
  console_.SetCursor({kVariablePromptRow, 0});
  if (kind == PromptKind::kName) {
    console_.WriteStringAt(text, {kVariablePromptRow, 0}, kNamePromptAttr);
    return;
  }
  for (size_t pos = 0; pos < text.size();) {
    // The cursor is moved by hand from the position read before the write: one column for a single
    // byte, two for a Chinese character.
    ScreenPos at = console_.GetCursor();
    // A lead byte that ends the text has no partner and is written as a single byte.
    if (text::StartsPair(text[pos]) && pos + 1 < text.size()) {
      // The bytes D0 D5 become 0xD0D5. The casts to uint8_t keep a signed char from spreading its
      // sign bit over the upper byte.
      uint16_t ch = static_cast<uint16_t>(static_cast<uint8_t>(text[pos]) << 8 |
                                          static_cast<uint8_t>(text[pos + 1]));
      console_.PutCharAtCursor(ch, kQuotedPromptAttr);
      console_.SetCursor({at.row, at.col + 2});
      pos += 2;
    } else {
      console_.PutCharAtCursor(static_cast<uint8_t>(text[pos]), kQuotedPromptAttr);
      console_.SetCursor({at.row, at.col + 1});
      pos += 1;
    }
  }
}

bool ConsoleMergeUi::AskValue(VariableValue& value) {
  console_.SetCursor({kVariableAnswerRow, 0});
  value_.set_capacity(kAnswerCapacity);
  // F1 returns before value is cleared, so the caller's value stays as it was.
  if (EditPromptLine(console_, value_) == EditEnd::kF1) return false;
  value.Clear();
  for (char c : value_.text()) value.Push(static_cast<uint8_t>(c));
  return true;
}

bool ConsoleMergeUi::AskFileToDelete(FileName& name) {
  console_.ClearWindow({kDiskFullRow, 0}, {kDiskFullRow + 1, kScreenCols - 1}, kClearAttr);
  console_.WriteStringAt(kDiskFullPrompt, {kDiskFullRow, kDiskFullCol}, kPromptAttr);
  // Writing the warning moves the cursor away, so the place after the prompt is saved here and
  // restored before the editor starts.
  ScreenPos answer = console_.GetCursor();
  console_.WriteStringAt(kDiskFullWarning, {kDiskFullRow + 1, kDiskFullCol}, kPromptAttr);
  console_.SetCursorSnapped(answer);
  fileToDelete_.set_capacity(kNameCapacity);
  if (EditPromptLine(console_, fileToDelete_) == EditEnd::kF1) return false;
  name.Assign(fileToDelete_.text());
  return true;
}

void ConsoleMergeUi::EndDiskFullQuestion() {
  console_.ClearWindow({kDiskFullRow, 0}, {kDiskFullRow + 1, kScreenCols - 1}, kClearAttr);
}

}  // namespace xj
