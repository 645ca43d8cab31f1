// Opening, closing, renaming and removing the run's files, and the ends of a run.
#include "merge/run_files.h"

#include <string>
#include <utility>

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

// The run only reads its master and data files, so a file the user may not write is used too.
FileResult RunFiles::OpenMaster(std::string_view name) {
  FileResult file = OpenFileForReading(dos_, name);
  if (file.ok) {
    masterName_.Assign(name);
    masterHandle_ = file.handle;
    masterOpen_ = true;
  }
  return file;
}

FileResult RunFiles::OpenData(std::string_view name) {
  FileResult file = OpenFileForReading(dos_, name);
  if (file.ok) {
    dataName_.Assign(name);
    dataHandle_ = file.handle;
    dataOpen_ = true;
  }
  return file;
}

FileResult RunFiles::CreateCopy(std::string_view name) {
  return KeepCopy(CreateFile(dos_, name, 0), name);
}

FileResult RunFiles::CreateNewCopy(std::string_view name) {
  return KeepCopy(CreateNewFile(dos_, name, 0), name);
}

FileResult RunFiles::KeepCopy(FileResult file, std::string_view name) {
  if (file.ok) {
    copyName_.Assign(name);
    copyHandle_ = file.handle;
    copyOpen_ = true;
  }
  return file;
}

void RunFiles::CloseCopy() { CloseIfOpen(dos_, copyHandle_, &copyOpen_); }

void RunFiles::DeleteCopy() {
  CloseCopy();
  DeleteFile(dos_, copyName_.view());
}

FileResult RunFiles::RenameCopy(std::string_view name) {
  FileResult renamed = RenameFile(dos_, copyName_.view(), name);
  if (renamed.ok) copyName_.Assign(name);
  return renamed;
}

bool RunFiles::DesignatesRunInput(std::string_view name) {
  std::string file = dos_.Identify(name);
  if (file.empty()) return false;
  if (masterOpen_ && file == dos_.Identify(masterName_.view())) return true;
  return dataOpen_ && file == dos_.Identify(dataName_.view());
}

bool RunFiles::DesignatesRunFile(std::string_view name) {
  if (DesignatesRunInput(name)) return true;
  std::string typed = dos_.Identify(name);
  return !typed.empty() && typed == dos_.Identify(copyName_.view());
}

void RunFiles::End(RunEnd end) {
  if (kRunEndEffects[static_cast<size_t>(end)].removesCopy && copyOpen_) DeleteCopy();
  CloseCopy();
  CloseIfOpen(dos_, dataHandle_, &dataOpen_);
  CloseIfOpen(dos_, masterHandle_, &masterOpen_);
}

void RunFiles::Exit(RunEnd end) {
  End(end);
  // The hook runs once: an exit from within it ends the program at once.
  if (std::function<void()> hook = std::exchange(exitHook_, nullptr)) hook();
  ExitToDos(dos_, kReturnCode);
}

}  // namespace xj
