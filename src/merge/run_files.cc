// Opening, closing and removing the run's files, and the ends of a run.
#include "merge/run_files.h"

namespace xj {

namespace {

constexpr int kReturnCode = 0;

// A file kept open is closed once and noted closed.
void CloseIfOpen(Dos& dos, uint16_t handle, bool* open) {
  if (!*open) return;
  CloseFile(dos, handle);
  *open = false;
}

// The table is read by position.
constexpr bool EffectsInOrder() {
  for (size_t i = 0; i < kRunEndEffects.size(); ++i) {
    if (static_cast<size_t>(kRunEndEffects[i].end) != i) return false;
  }
  return true;
}
static_assert(EffectsInOrder());

}  // namespace

FileResult RunFiles::Open(const PromptBuffer& name, uint16_t* handle, bool* open) {
  // The run only reads its master and data files, so a file the user may not write is used too.
  FileResult file = OpenFileForReading(dos_, DosName(name));
  if (file.ok) {
    *handle = file.handle;
    *open = true;
  }
  return file;
}

FileResult RunFiles::OpenMaster() {
  return Open(run_.masterName, &run_.masterHandle, &masterOpen_);
}

FileResult RunFiles::OpenData() { return Open(run_.dataName, &run_.dataHandle, &dataOpen_); }

FileResult RunFiles::CreateCopy() { return KeepCopy(CreateFile(dos_, DosName(run_.copyName), 0)); }

FileResult RunFiles::CreateNewCopy() {
  return KeepCopy(CreateNewFile(dos_, DosName(run_.copyName), 0));
}

FileResult RunFiles::KeepCopy(FileResult file) {
  if (file.ok) {
    run_.copyHandle = file.handle;
    copyOpen_ = true;
  }
  return file;
}

void RunFiles::CloseCopy() { CloseIfOpen(dos_, run_.copyHandle, &copyOpen_); }

void RunFiles::DeleteCopy() {
  CloseCopy();
  DeleteFile(dos_, DosName(run_.copyName));
}

void RunFiles::End(RunEnd end) {
  if (kRunEndEffects[static_cast<size_t>(end)].removesCopy && copyOpen_) DeleteCopy();
  CloseCopy();
  CloseIfOpen(dos_, run_.dataHandle, &dataOpen_);
  CloseIfOpen(dos_, run_.masterHandle, &masterOpen_);
}

void RunFiles::Exit(RunEnd end) {
  End(end);
  run_.exitRequested = true;
  ExitToDos(dos_, kReturnCode);
}

}  // namespace xj
