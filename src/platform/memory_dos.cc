// The in-memory DOS used by tests.
#include "platform/memory_dos.h"

#include <algorithm>

namespace xj {

// Names become map keys here, so a file added as WORK\A.DOC is found again as WORK/A.DOC. A lookup
// that skipped this step would miss entries stored with the other separator.
std::string MemoryDos::Normalize(std::string_view name) {
  std::string out(DosNameBytes(name));
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Looks up only the part before the last slash: A/B/C needs A/B to have been added, while A alone
// is not looked at. A name with no slash counts as being in a folder that exists.
bool MemoryDos::DirectoryOf(const std::string& name) const {
  size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  return dirs_.count(name.substr(0, slash)) > 0;
}

// Summed afresh from the file sizes, so deleting or truncating a file gives its room back at once.
// Sizes count byte for byte, with no rounding up to disk blocks.
size_t MemoryDos::UsedBytes() const {
  size_t used = 0;
  for (const auto& [name, data] : files_) used += data.size();
  return used;
}

// Test setup goes round the checks of the DOS calls: no folder lookup, no capacity limit and no
// entry in the call list. A file already there under the name is replaced.
void MemoryDos::AddFile(std::string name, std::string contents) {
  files_[Normalize(name)] = std::move(contents);
}

void MemoryDos::AddDirectory(std::string name) { dirs_.insert(Normalize(name)); }

// Marks the name, not a file, so it may come before the file exists and creates none.
void MemoryDos::SetReadOnly(std::string name) { read_only_.insert(Normalize(name)); }

void MemoryDos::FailReadsFrom(std::string name, uint32_t offset) {
  unreadable_from_[Normalize(name)] = offset;
}

// One offset is kept per name, and a second call replaces the first. It may be set before the file
// is created.
void MemoryDos::FailWriteAt(std::string name, uint32_t offset) {
  write_fault_at_[Normalize(name)] = offset;
}

void MemoryDos::ShortReadOnce(std::string name, uint32_t offset) {
  short_read_at_[Normalize(name)] = offset;
}

std::optional<std::string> MemoryDos::File(std::string_view name) const {
  auto it = files_.find(Normalize(name));
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

int MemoryDos::open_handles() const { return static_cast<int>(handles_.size()); }

DosResult MemoryDos::Create(std::string_view name, uint16_t) {
  std::string n = Normalize(name);
  // Recorded before the checks, so refused calls show up in the list too.
  calls_.push_back("create " + n);
  if (n.empty() || !DirectoryOf(n)) return {false, dos_error::kPathNotFound};
  if (read_only_.count(n) || dirs_.count(n)) return {false, dos_error::kAccessDenied};
  // Creates the entry or empties an existing one, which is how a create truncates.
  files_[n].clear();
  // Numbers count up and are not handed out again after a close, so a stale handle is reported as
  // invalid instead of reaching a newer file.
  uint16_t h = next_handle_++;
  handles_[h] = Handle{n, 0};
  return {true, h};
}

DosResult MemoryDos::CreateNew(std::string_view name, uint16_t) {
  std::string n = Normalize(name);
  calls_.push_back("create-new " + n);
  if (n.empty() || !DirectoryOf(n)) return {false, dos_error::kPathNotFound};
  if (files_.count(n) || dirs_.count(n)) return {false, dos_error::kFileExists};
  // Reached only when no file has the name: a read-only file that exists has already answered
  // kFileExists.
  if (read_only_.count(n)) return {false, dos_error::kAccessDenied};
  files_[n].clear();
  uint16_t h = next_handle_++;
  handles_[h] = Handle{n, 0};
  return {true, h};
}

DosResult MemoryDos::Open(std::string_view name, uint8_t mode) {
  std::string n = Normalize(name);
  calls_.push_back("open " + n);
  if (!DirectoryOf(n)) return {false, dos_error::kPathNotFound};
  if (dirs_.count(n)) return {false, dos_error::kAccessDenied};
  if (!files_.count(n)) return {false, dos_error::kFileNotFound};
  // The low two bits hold the access mode and the higher ones are ignored: 0x42 & 3 is 2, so it
  // asks for writing, while 0x40 & 3 is 0 and opens even a read-only file.
  if ((mode & 3) != 0 && read_only_.count(n)) return {false, dos_error::kAccessDenied};
  uint16_t h = next_handle_++;
  handles_[h] = Handle{n, 0, (mode & 3) != 0};
  return {true, h};
}

DosResult MemoryDos::Close(uint16_t handle) {
  calls_.push_back("close " + std::to_string(handle));
  if (!handles_.erase(handle)) return {false, dos_error::kInvalidHandle};
  return {true, 0};
}

DosResult MemoryDos::Read(uint16_t handle, std::span<uint8_t> buffer) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {false, dos_error::kInvalidHandle};
  // Written after the handle lookup because the line contains the position, so a read on an
  // invalid handle leaves no entry.
  calls_.push_back("read " + std::to_string(handle) + " @" + std::to_string(it->second.position) +
                   " " + std::to_string(buffer.size()));
  auto file = files_.find(it->second.name);
  if (file == files_.end()) return {false, dos_error::kAccessDenied};
  const std::string& data = file->second;
  size_t pos = it->second.position;
  // At or past the end this gives 0, which also keeps the unsigned subtraction from wrapping.
  size_t n = pos >= data.size() ? 0 : std::min(buffer.size(), data.size() - pos);
  auto bad = unreadable_from_.find(it->second.name);
  // The whole read fails if it would touch one bad byte, and the position stays put. With bad
  // bytes from 256, 128 bytes at 128 end exactly at 256 and succeed; at 200 they fail.
  if (bad != unreadable_from_.end() && n > 0 && pos + n > bad->second) {
    return {false, dos_error::kReadFault};
  }
  auto cut = short_read_at_.find(it->second.name);
  if (cut != short_read_at_.end() && n > 0 && pos + n > cut->second) {
    // With the cut at 200, a read at 128 gets 72 bytes. One that starts at or beyond the cut gets
    // none, yet still uses it up.
    n = cut->second > pos ? cut->second - pos : 0;
    short_read_at_.erase(cut);
  }
  // Seek accepts offsets past the end, so the start is clamped: an iterator beyond end() is
  // invalid even when nothing is copied.
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(std::min(pos, data.size())), n,
              buffer.begin());
  it->second.position += static_cast<uint32_t>(n);
  return {true, static_cast<uint16_t>(n)};
}

DosResult MemoryDos::Write(uint16_t handle, std::span<const uint8_t> bytes) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {false, dos_error::kInvalidHandle};
  calls_.push_back("write " + std::to_string(handle) + " @" + std::to_string(it->second.position) +
                   " " + std::to_string(bytes.size()));
  if (!it->second.writable) return {false, dos_error::kAccessDenied};
  std::string& data = files_[it->second.name];
  size_t pos = it->second.position;
  size_t n = bytes.size();
  auto fault = write_fault_at_.find(it->second.name);
  // Applied before the capacity, which may shorten the write further. With the fault at 168, 128
  // bytes at 128 are cut to 40.
  if (fault != write_fault_at_.end() && n > 0 && pos + n > fault->second) {
    n = fault->second > pos ? fault->second - pos : 0;
    write_fault_at_.erase(fault);
  }
  if (capacity_) {
    // The file can end at most `room` bytes past its present end; a write that starts beyond
    // that (the gap before it fills the disk too) writes nothing.
    size_t used = UsedBytes();
    // The capacity may be set below what the files already hold; without the test the subtraction
    // would wrap to a huge room.
    size_t room = *capacity_ > used ? *capacity_ - used : 0;
    size_t limit = data.size() + room;
    // Returns before the resize, so a refused write does not lengthen the file, and limit - pos
    // below stays positive. A 10-byte file alone on a 100-byte disk has limit 100: at 100 nothing
    // goes in, at 50 at most 50 bytes do.
    if (pos >= limit) return {true, 0};
    n = std::min(n, limit - pos);
  }
  // Seek moves only the position; the gap it leaves past the end is filled with zeros here.
  if (pos + n > data.size()) data.resize(pos + n, '\0');
  std::copy_n(bytes.begin(), n, data.begin() + static_cast<std::ptrdiff_t>(pos));
  it->second.position += static_cast<uint32_t>(n);
  return {true, static_cast<uint16_t>(n)};
}

DosResult MemoryDos::Seek(uint16_t handle, uint32_t offset) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {false, dos_error::kInvalidHandle};
  it->second.position = offset;
  return {true, 0};
}

DosResult MemoryDos::Delete(std::string_view name) {
  std::string n = Normalize(name);
  calls_.push_back("delete " + n);
  if (!DirectoryOf(n)) return {false, dos_error::kPathNotFound};
  if (read_only_.count(n) || dirs_.count(n)) return {false, dos_error::kAccessDenied};
  if (!files_.erase(n)) return {false, dos_error::kFileNotFound};
  return {true, 0};
}

DosResult MemoryDos::Rename(std::string_view from, std::string_view to) {
  std::string old_name = Normalize(from);
  std::string new_name = Normalize(to);
  calls_.push_back("rename " + old_name + " " + new_name);
  if (!DirectoryOf(old_name) || !DirectoryOf(new_name)) return {false, dos_error::kPathNotFound};
  if (!files_.count(old_name)) return {false, dos_error::kFileNotFound};
  // Renaming a file to its own name ends here too, so the move below has two different entries.
  if (files_.count(new_name) || dirs_.count(new_name) || read_only_.count(old_name)) {
    return {false, dos_error::kAccessDenied};
  }
  files_[new_name] = std::move(files_[old_name]);
  files_.erase(old_name);
  // Handles find their file by name on each read and write, so open ones must follow the rename.
  for (auto& [handle, open] : handles_) {
    if (open.name == old_name) open.name = new_name;
  }
  return {true, 0};
}

void MemoryDos::Terminate(int code) {
  // Recorded first, because control does not come back from the next call.
  calls_.push_back("terminate " + std::to_string(code));
  EndProgram({code});
}

// The normalized name serves as the identity, so both separator spellings give the same answer.
// Folders, like absent files, give an empty string.
std::string MemoryDos::Identify(std::string_view name) {
  std::string n = Normalize(name);
  return files_.count(n) ? n : std::string();
}

}  // namespace xj
