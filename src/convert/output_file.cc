// The converter's output: what every host shares; the host's own opening, renaming and removing
// are in output_file_posix.cc and output_file_windows.cc.
#include "convert/output_file.h"

namespace xj {

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Commit(std::string* error) {
  if (stream_ == &standard_output_) {
    standard_output_.flush();
    if (!standard_output_) {
      *error = "writing the standard output failed";
      return false;
    }
    return true;
  }
  file_.close();
  if (!file_) {
    *error = "writing " + (replaces() ? temp_path_ : path_) + " failed";
    Discard();
    return false;
  }
  if (!replaces()) return true;
  if (!MoveIntoPlace(error)) {
    Discard();
    return false;
  }
  temp_path_.clear();
  return true;
}

void OutputFile::Discard() {
  if (temp_path_.empty()) return;
  if (file_.is_open()) file_.close();
  RemoveTemporary();
  temp_path_.clear();
}

}  // namespace xj
