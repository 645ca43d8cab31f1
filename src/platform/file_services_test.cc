/*
 * Checks the record-level file helpers by opening or creating a file on a DOS implementation,
 * moving fixed-length records by number, and comparing the bytes, counts and outcomes. Records are
 * numbered from 1, so record n of length L starts at byte (n - 1) * L. The tests run on MemoryDos,
 * whose call log, settable capacity and readable contents show what reached the DOS layer. The
 * exception is the read of a run of records, which goes through DiskFile so that one table of
 * cases holds both in memory and on the host.
 */
#include "platform/file_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_dos.h"
#include "platform/memory_dos.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

TEST(FileServices, ShortReadReplacesOnlyTheBytesRead) {
  MemoryDos dos;
  dos.AddFile("F", std::string(100, 'd'));
  FileResult f = OpenFile(dos, "F");
  ASSERT_TRUE(f.ok);
  uint8_t buffer[512];
  // The filler differs from 'd', so a byte the short read should have left alone can be told from
  // one it wrote.
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  RecordRead r = ReadRecord(dos, f.handle, 1, 512, buffer);
  EXPECT_EQ(r.outcome, ReadOutcome::kShort);
  EXPECT_EQ(r.count, 100);
  EXPECT_EQ(buffer[99], 'd');
  EXPECT_EQ(buffer[100], 0xEE);
}

TEST(FileServices, RecordsStartAtTheirOffsets) {
  MemoryDos dos;
  std::string data(2048, '\0');
  // The pattern repeats every 251 bytes, which divides neither 128 nor 513, so a read one record
  // off shows a different first byte.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  dos.AddFile("F", data);
  uint16_t h = OpenFile(dos, "F").handle;
  uint8_t buffer[513];
  // Record 3 starts at 2 * 513 = 1026 and ends at 1539, inside the 2048 bytes, so it is full.
  RecordRead r = ReadRecord(dos, h, 3, 513, buffer);
  EXPECT_EQ(r.outcome, ReadOutcome::kFull);
  EXPECT_EQ(buffer[0], static_cast<uint8_t>(1026 % 251));
  // Record 17 starts at 16 * 128 = 2048, exactly the file size. Reading nothing there is a short
  // read, not a failure.
  RecordRead past = ReadRecord(dos, h, 17, 128, buffer);
  EXPECT_EQ(past.outcome, ReadOutcome::kShort) << "the record just past a file of 16 blocks";
  EXPECT_EQ(past.count, 0);
}

TEST(FileServices, RecordsReachTheEndOfThe32BitFilePositionsAndNoFurther) {
  MemoryDos dos;
  dos.AddFile("F", "abc");
  uint16_t h = OpenFile(dos, "F").handle;
  uint8_t buffer[513] = {};
  struct Case {
    uint16_t length;
    uint32_t number;
    // Whether the whole record ends within 4 GiB. Record 8372255 of 513 bytes ends at 4294966815,
    // which leaves 481 bytes, too few for another one.
    bool admitted;
  } cases[] = {
      {128, 0, false},        {128, 32769, true},  // past 4 MiB
      {128, 33554432, true},                       // the last one: it ends at 4 GiB
      {128, 33554433, false}, {513, 8372255, true},  {513, 8372256, false},
      {1, 32769, true},       {1, UINT32_MAX, true},  // one-byte records up to the last number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.number));
    // LastRecord gives only the upper limit, so record 0 needs its own test.
    EXPECT_EQ(LastRecord(c.length) >= c.number && c.number > 0, c.admitted);
    RecordRead r = ReadRecord(dos, h, c.number, c.length, buffer);
    if (c.admitted) {
      EXPECT_EQ(r.outcome, ReadOutcome::kShort) << "past the end of the file";
      EXPECT_EQ(r.count, 0);
      uint64_t offset = uint64_t{c.number - 1} * c.length;
      // A read past "abc" brings nothing whatever its offset, so the call log is what proves that
      // the position did not wrap. For record 33554432 it is 33554431 * 128 = 4294967168.
      EXPECT_EQ(dos.calls().back(), "read " + std::to_string(h) + " @" + std::to_string(offset) +
                                        " " + std::to_string(c.length));
      // Admitted numbers are not written, because a write past the end extends the file, here to
      // as much as 4 GiB in memory.
      continue;
    }
    EXPECT_EQ(r.outcome, ReadOutcome::kFailed);
    // When the outcome is a failure, the count carries an error code instead of a number of bytes.
    EXPECT_EQ(r.count, kBadRecordNumber);
    RecordWrite w = WriteRecord(dos, h, c.number, c.length, buffer);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.count, kBadRecordNumber);
  }
  // None of the refused writes may have touched the file.
  EXPECT_EQ(dos.File("F"), "abc");
}

TEST(FileServices, ARecordPast4MiBIsWrittenAtItsPlace) {
  MemoryDos dos;
  FileResult f = CreateFile(dos, "OUT", 0);
  uint8_t block[128];
  std::fill(std::begin(block), std::end(block), 'x');
  // Record 32769 starts at 32768 * 128 = 4194304, so the file must grow to 4194432 bytes.
  ASSERT_TRUE(WriteRecord(dos, f.handle, 32769, 128, block).ok);
  ASSERT_EQ(dos.File("OUT")->size(), 32769u * 128);
  EXPECT_EQ(dos.File("OUT")->substr(32768u * 128), std::string(128, 'x'));
}

TEST(FileServices, WritePastTheEndExtendsAndAShortWriteFails) {
  MemoryDos dos;
  FileResult f = CreateFile(dos, "OUT", 0);
  ASSERT_TRUE(f.ok);
  uint8_t block[128];
  std::fill(std::begin(block), std::end(block), 'x');
  // Records 1 and 2 were never written, yet the file reaches 3 * 128 = 384 bytes.
  EXPECT_TRUE(WriteRecord(dos, f.handle, 3, 128, block).ok);
  EXPECT_EQ(dos.File("OUT")->size(), 384u);
  // From 384 bytes, a capacity of 400 leaves room for 16 of the 128 bytes of record 4. The failed
  // write reports those 16.
  dos.set_capacity(400);
  RecordWrite w = WriteRecord(dos, f.handle, 4, 128, block);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.count, 16);
}

/// A file on one of the two DOS implementations: in memory, where a run of records is moved one
/// record at a time, and on the host, where it is moved in one transfer.
class DiskFile {
 public:
  DiskFile(bool on_host, const std::string& contents) {
    if (!on_host) {
      auto memory = std::make_unique<MemoryDos>();
      memory->AddFile("F", contents);
      dos_ = std::move(memory);
    } else {
      dir_ = MakeTempFolder("xj-records-");
      // The unnamed stream is closed at the end of this statement, so the contents are in the file
      // before it is opened below. Binary mode keeps newline bytes in the pattern from being
      // translated on Windows.
      std::ofstream(dir_ + "/F", std::ios::binary) << contents;
      dos_ = std::make_unique<HostDos>(dir_, gb_);
    }
    handle_ = OpenFile(*dos_, "F").handle;
  }
  ~DiskFile() {
    // HostDos closes its open files when destroyed. That has to come before the folder is removed,
    // since Windows normally refuses to delete an open file.
    dos_.reset();
    if (!dir_.empty()) RemoveFolder(dir_);
  }
  Dos& dos() { return *dos_; }
  uint16_t handle() const { return handle_; }

 private:
  // Declared before `dos_` because HostDos holds a reference to it: members are destroyed in
  // reverse order, so the mapping outlives its user.
  Gb2312 gb_;
  // Stays empty for a file in memory, which tells the destructor that there is no folder to
  // remove.
  std::string dir_;
  std::unique_ptr<Dos> dos_;
  uint16_t handle_ = 0;
};

TEST(FileServices, ARunOfRecordsIsReadAsReadingThemOneByOneWouldReadIt) {
  struct Case {
    size_t size;  ///< File bytes, a pattern.
    uint16_t length;
    uint32_t first;
    uint16_t count;
    uint16_t got;  ///< Bytes read.
    // Whether the run met the end of the file, which shows only when a record comes up short. From
    // byte 128, 600 bytes leave 472 = 3 * 128 + 88, so the fourth record reveals it.
    bool ended;
  } cases[] = {
      {0, 128, 1, 4, 0, true},          // an empty file
      {100, 128, 1, 4, 100, true},      // a short first record
      {512, 128, 1, 4, 512, false},     // exactly the records asked for
      {513, 128, 1, 4, 512, false},     // more than asked for
      {600, 128, 2, 4, 472, true},      // three records and a short fourth
      {640, 128, 2, 4, 512, false},     // the last record full: the end is not seen yet
      {1000, 128, 9, 4, 0, true},       // past the end
      {5121, 128, 1, 40, 5120, false},  // the data buffer's worth
      {5121, 128, 41, 40, 1, true},     // and the one byte after it
      {100, 128, 0, 4, 0, true},        // record 0 does not exist
      {32770, 1, 32767, 4, 4, false},   // records go on past 32768
  };
  for (bool on_host : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (on_host ? "host" : "memory") << ", " << c.size
                                      << " bytes from record " << c.first);
      std::string contents(c.size, '\0');
      for (size_t i = 0; i < c.size; ++i) contents[i] = static_cast<char>(i * 7 % 251);
      DiskFile file(on_host, contents);
      // The extra byte is a guard: after a full run of 4 * 128 bytes, `buffer[read.count]` is
      // index 512, still inside the vector.
      std::vector<uint8_t> buffer(size_t{c.count} * c.length + 1, 0xEE);
      RecordsRead read =
          ReadRecords(file.dos(), file.handle(), c.first, c.length, c.count, buffer.data());
      EXPECT_EQ(read.count, c.got);
      EXPECT_EQ(read.ended, c.ended);
      // Record 0 is kept apart because `c.first - 1` would wrap around to the largest 32-bit
      // number.
      size_t start = c.first == 0 ? 0 : size_t{c.first - 1} * c.length;
      // The start is clamped because `substr` throws beyond the end: record 9 starts at 1024 in a
      // file of 1000 bytes.
      EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + read.count),
                contents.substr(std::min(start, contents.size()), read.count));
      EXPECT_EQ(buffer[read.count], 0xEE) << "nothing is touched after the bytes read";
    }
  }
}

TEST(FileServices, ARunOfRecordsOnAFullDiskStopsAtTheFirstRecordNotWrittenInFull) {
  struct Case {
    size_t capacity;
    uint32_t first;
    uint16_t count;
    // A partly written record is not counted, but its bytes stay in the file: 300 bytes of room
    // hold two records and 44 bytes of the third.
    uint16_t records;  ///< Records written in full.
    size_t file;       ///< File bytes afterwards.
  } cases[] = {
      {10000, 1, 4, 4, 512}, {300, 1, 4, 2, 300}, {256, 1, 4, 2, 256},
      {100, 1, 4, 0, 100},   {700, 3, 4, 3, 700}, {0, 1, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " bytes of room from record " << c.first);
    MemoryDos dos;
    dos.set_capacity(c.capacity);
    uint16_t h = CreateFile(dos, "OUT", 0).handle;
    std::vector<uint8_t> bytes(size_t{c.count} * 128, 'w');
    RecordsWrite w = WriteRecords(dos, h, c.first, 128, c.count, bytes.data());
    EXPECT_EQ(w.records, c.records);
    EXPECT_EQ(w.ok, c.records == c.count);
    EXPECT_EQ(dos.File("OUT")->size(), c.file);
  }
  MemoryDos dos;
  uint16_t h = CreateFile(dos, "OUT", 0).handle;
  uint8_t bytes[4] = {'a', 'b', 'c', 'd'};
  RecordsWrite past = WriteRecords(dos, h, 32767, 1, 4, bytes);
  EXPECT_TRUE(past.ok);
  EXPECT_EQ(past.records, 4) << "records go on past 32768";
  EXPECT_FALSE(WriteRecords(dos, h, 0, 1, 4, bytes).ok);
  // One-byte record 32767 lies at offset 32766, so the four bytes are the tail of the file.
  EXPECT_EQ(dos.File("OUT")->substr(32766), "abcd");
}

TEST(FileServices, OpeningAMissingFileFailsWithCode2) {
  MemoryDos dos;
  FileResult f = OpenFile(dos, "NONE");
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.error, dos_error::kFileNotFound);
  // Closing handle 42, which this test never opened, is still expected to report success.
  EXPECT_TRUE(CloseFile(dos, 42));
}

}  // namespace
}  // namespace xj
