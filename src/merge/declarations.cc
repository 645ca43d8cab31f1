// Declaration lines.
#include "merge/declarations.h"

#include "text/text_bytes.h"

namespace xj {

namespace {

/// The most bytes of a prompt text that are shown.
constexpr size_t kMaxPromptBytes = 79;

}  // namespace

DeclarationResult Declarations::HandleDeclarationLine(std::string_view line, VariableKind kind) {
  // The declaration's own bytes: after "@k" and one skipped byte, up to the closing CR LF.
  std::string_view body = line.substr(0, line.size() >= 2 ? line.size() - 2 : 0);
  if (body.size() <= 2) {
    messages_.ShowError(kBadVariableName);
    return DeclarationResult::kGoOn;
  }
  std::string_view decl = body.substr(3 <= body.size() ? 3 : body.size());
  switch (kind) {
    case VariableKind::kData:
      if (!messages_.files().dataOpen()) {
        messages_.ShowError(kNoDataFile);
        messages_.KeepMessage();
        return DeclarationResult::kAbandonCopy;
      }
      Kind1(decl);
      break;
    case VariableKind::kTyped:
      Kind2(decl);
      break;
    case VariableKind::kConstant:
      Kind3(decl);
      break;
  }
  return DeclarationResult::kGoOn;
}

bool Declarations::CheckName(std::string_view* name) {
  if (name->empty()) {
    messages_.ShowError(kBadVariableName);
    return false;
  }
  if (name->size() > kMaxNameBytes) {
    messages_.ShowError(kBadVariableName);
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
    if (pos < decl.size() && text::StartsPair(decl[pos]) && pos + 1 < decl.size()) pos += 2;
    size_t comma = decl.find(',', pos);
    size_t end = comma == std::string_view::npos ? decl.size() : comma;
    std::string_view name = decl.substr(start, end - start);
    if (name.empty()) {
      messages_.ShowError(kBadVariableName);
    } else {
      if (name.size() > kMaxNameBytes) {
        messages_.ShowError(kBadVariableName);
        messages_.Beep();
        name = name.substr(0, kMaxNameBytes);
      }
      if (VariableEntry* row = table_.FindOrAddVariable(name)) reader_.TakeNextField(row->value);
    }
    if (comma == std::string_view::npos) return;
    pos = comma + 1;
  }
}

void Declarations::Kind2(std::string_view decl) {
  std::string_view name;
  if (!decl.empty() && decl[0] == '\'') {
    // The prompt text between the apostrophes is shown up to its 79th byte, characters whole.
    size_t pos = 1;
    bool closed = false;
    bool tooLong = false;
    while (pos < decl.size()) {
      if (pos - 1 >= kMaxPromptBytes) {
        tooLong = true;
        break;
      }
      if (decl[pos] == '\'') {
        closed = true;
        break;
      }
      pos += text::StartsPair(decl[pos]) && pos + 1 < decl.size() ? 2 : 1;
    }
    messages_.ui().ShowValuePrompt(decl.substr(1, pos - 1), PromptKind::kQuoted);
    if (closed) ++pos;
    if (tooLong) {
      // Too long: the rest of the prompt is skipped up to its closing apostrophe.
      messages_.ShowError(kPromptTooLong);
      while (pos < decl.size() && decl[pos] != '\'') {
        pos += text::StartsPair(decl[pos]) && pos + 1 < decl.size() ? 2 : 1;
      }
      if (pos < decl.size()) {
        ++pos;
        closed = true;
      }
    }
    if (!closed) {
      if (!tooLong) messages_.ShowError(kPromptTooLong);
      name = std::string_view();
    } else {
      name = decl.substr(pos);
    }
  } else {
    name = decl;
    messages_.ui().ShowValuePrompt(name, PromptKind::kName);
  }
  if (!CheckName(&name)) return;
  VariableEntry* row = table_.FindOrAddVariable(name);
  if (row == nullptr) return;
  messages_.AskValue(row->value);
}

void Declarations::Kind3(std::string_view decl) {
  size_t pos = 0;
  while (pos < decl.size() && decl[pos] != ',') {
    pos += text::StartsPair(decl[pos]) && pos + 1 < decl.size() ? 2 : 1;
  }
  if (pos >= decl.size()) {
    messages_.ShowError(kNoCommaInConstant);
    messages_.KeepMessage();
    return;
  }
  std::string_view name = decl.substr(0, pos);
  if (!CheckName(&name)) return;
  VariableEntry* row = table_.FindOrAddVariable(name);
  if (row == nullptr) return;
  row->value.Clear();
  std::string_view value = decl.substr(pos + 1);
  for (size_t i = 0; i < value.size();) {
    bool pair = text::StartsPair(value[i]) && i + 1 < value.size();
    size_t room = pair ? kMaxValueBytes - 2 : kMaxValueBytes - 1;
    if (row->value.length > room) {
      messages_.ShowError(kValueTooLong);
      return;
    }
    row->value.Push(static_cast<uint8_t>(value[i]));
    if (pair) row->value.Push(static_cast<uint8_t>(value[i + 1]));
    i += pair ? 2 : 1;
  }
}

}  // namespace xj
