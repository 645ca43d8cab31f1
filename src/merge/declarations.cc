// Declaration lines.
#include "merge/declarations.h"

#include "console/prompt_editor.h"
#include "merge/screen_layout.h"

namespace xj {

namespace {

constexpr uint8_t kPromptRed = Colour(4, 0);
constexpr uint8_t kPromptMagentaOnBlue = Colour(5, 1);
constexpr size_t kMaxPromptBytes = 79;
constexpr uint8_t kAnswerCapacity = 100;

bool HighBit(char c) { return static_cast<uint8_t>(c) >= 0x80; }

}  // namespace

DeclarationResult Declarations::HandleDeclarationLine(std::string_view line, int kind) {
  // The declaration's own bytes: after "@k" and one skipped byte, up to the closing CR LF.
  std::string_view body = line.substr(0, line.size() >= 2 ? line.size() - 2 : 0);
  if (body.size() <= 2) {
    errors_.ShowError(kBadVariableName);
    return DeclarationResult::kGoOn;
  }
  std::string_view decl = body.substr(3 <= body.size() ? 3 : body.size());
  switch (kind) {
    case 1:
      if (!run_.dataFileUsed) {
        errors_.ShowError(kNoDataFile);
        ScrollMessageRows();
        return DeclarationResult::kAbandonCopy;
      }
      Kind1(decl);
      break;
    case 2:
      Kind2(decl);
      break;
    default:
      Kind3(decl);
      break;
  }
  return DeclarationResult::kGoOn;
}

void Declarations::ScrollMessageRows() {
  using merge_screen::kClearAttr, merge_screen::kMessageLastCol, merge_screen::kMessageRow;
  console_.ScrollWindow({merge_screen::kScrolledMessageRow, 0}, {kMessageRow, kMessageLastCol}, 1,
                        kClearAttr);
}

bool Declarations::CheckName(std::string_view* name) {
  if (name->empty()) {
    errors_.ShowError(kBadVariableName);
    return false;
  }
  if (name->size() > kMaxNameBytes) {
    errors_.ShowError(kBadVariableName);
    *name = name->substr(0, kMaxNameBytes);
  }
  return true;
}

void Declarations::Kind1(std::string_view decl) {
  size_t pos = 0;
  for (;;) {
    // A name: the bytes up to the next comma or the line's end; a first byte with the high bit
    // set is taken with the byte after it before the comma is looked for.
    size_t start = pos;
    if (pos < decl.size() && HighBit(decl[pos]) && pos + 1 < decl.size()) pos += 2;
    size_t comma = decl.find(',', pos);
    size_t end = comma == std::string_view::npos ? decl.size() : comma;
    std::string_view name = decl.substr(start, end - start);
    if (name.empty()) {
      errors_.ShowError(kBadVariableName);
    } else {
      if (name.size() > kMaxNameBytes) {
        errors_.ShowError(kBadVariableName);
        console_.Beep();
        name = name.substr(0, kMaxNameBytes);
      }
      if (VariableEntry* row = table_.FindOrAddVariable(name)) reader_.TakeNextField(row->value);
    }
    if (comma == std::string_view::npos) return;
    pos = comma + 1;
  }
}

void Declarations::Kind2(std::string_view decl) {
  for (int row = 17; row <= 19; ++row) console_.BlankRowTail(row, 0, 79);
  console_.SetCursor({merge_screen::kVariablePromptRow, 0});
  std::string_view name;
  if (!decl.empty() && decl[0] == '\'') {
    size_t pos = 1;
    size_t written = 0;
    bool closed = false;
    bool warned = false;
    while (pos < decl.size()) {
      if (written >= kMaxPromptBytes) {
        // Too long: the rest of the prompt is skipped up to its closing apostrophe.
        if (!warned) errors_.ShowError(kPromptTooLong);
        warned = true;
        while (pos < decl.size() && decl[pos] != '\'') {
          pos += HighBit(decl[pos]) && pos + 1 < decl.size() ? 2 : 1;
        }
        if (pos < decl.size()) {
          ++pos;
          closed = true;
        }
        break;
      }
      if (decl[pos] == '\'') {
        ++pos;
        closed = true;
        break;
      }
      ScreenPos at = console_.GetCursor();
      if (HighBit(decl[pos]) && pos + 1 < decl.size()) {
        uint16_t ch = static_cast<uint16_t>(static_cast<uint8_t>(decl[pos]) << 8 |
                                            static_cast<uint8_t>(decl[pos + 1]));
        console_.PutCharAtCursor(ch, kPromptRed);
        console_.SetCursor({at.row, at.col + 2});
        pos += 2;
        written += 2;
      } else {
        console_.PutCharAtCursor(static_cast<uint8_t>(decl[pos]), kPromptRed);
        console_.SetCursor({at.row, at.col + 1});
        pos += 1;
        written += 1;
      }
    }
    if (!closed) {
      if (!warned) errors_.ShowError(kPromptTooLong);
      name = std::string_view();
    } else {
      name = decl.substr(pos);
    }
  } else {
    name = decl;
    console_.WriteStringAt(name, {merge_screen::kVariablePromptRow, 0}, kPromptMagentaOnBlue);
  }
  if (!CheckName(&name)) return;
  VariableEntry* row = table_.FindOrAddVariable(name);
  if (row == nullptr) return;
  console_.SetCursor({merge_screen::kVariableAnswerRow, 0});
  answer_.set_capacity(kAnswerCapacity);
  if (EditPromptLine(console_, answer_, run_.exitRequested) == EditEnd::kF1) {
    files_.Exit(RunEnd::kF1AtPrompt);
  }
  row->value.Clear();
  for (char c : answer_.text()) row->value.Push(static_cast<uint8_t>(c));
}

void Declarations::Kind3(std::string_view decl) {
  size_t pos = 0;
  while (pos < decl.size() && decl[pos] != ',') {
    pos += HighBit(decl[pos]) && pos + 1 < decl.size() ? 2 : 1;
  }
  if (pos >= decl.size()) {
    errors_.ShowError(kNoCommaInConstant);
    ScrollMessageRows();
    return;
  }
  std::string_view name = decl.substr(0, pos);
  if (!CheckName(&name)) return;
  VariableEntry* row = table_.FindOrAddVariable(name);
  if (row == nullptr) return;
  row->value.Clear();
  std::string_view value = decl.substr(pos + 1);
  for (size_t i = 0; i < value.size();) {
    bool pair = HighBit(value[i]) && i + 1 < value.size();
    size_t room = pair ? kMaxValueBytes - 2 : kMaxValueBytes - 1;
    if (row->value.length > room) {
      errors_.ShowError(kValueTooLong);
      return;
    }
    row->value.Push(static_cast<uint8_t>(value[i]));
    if (pair) row->value.Push(static_cast<uint8_t>(value[i + 1]));
    i += pair ? 2 : 1;
  }
}

}  // namespace xj
