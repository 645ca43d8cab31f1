// A data file opened for a run on an in-memory disk, with the data reader on it and a person who
// answers every message with Enter: what the data reader's tests and fuzz targets read through.
#ifndef XJ_MERGE_TESTING_DATA_READER_RIG_H_
#define XJ_MERGE_TESTING_DATA_READER_RIG_H_

#include <string>

#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/merge_messages.h"
#include "merge/run_files.h"
#include "merge/testing/scripted_merge_ui.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"

namespace xj {

/// The data reader on the data file `data`, named D.DAT.
struct DataReaderRig {
  explicit DataReaderRig(const std::string& data) {
    ui.enterAtMessages = true;
    dos.AddFile("D.DAT", data);
    files.OpenData("D.DAT");
  }
  DataReaderRig(const DataReaderRig&) = delete;
  DataReaderRig& operator=(const DataReaderRig&) = delete;

  Gb2312 gb;
  ScriptedMergeUi ui{gb};
  MemoryDos dos;
  RunFiles files{dos};
  MergeMessages messages{ui, files};
  BlockIo io{messages};
  DataReader reader{io, messages};
};

}  // namespace xj

#endif  // XJ_MERGE_TESTING_DATA_READER_RIG_H_
