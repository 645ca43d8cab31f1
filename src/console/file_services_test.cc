/*
 * Runs the record services against an in-memory DOS and checks outcomes, counts and file contents.
 * Files are seeded with `AddFile` or made with `CreateFile`, and the handle then goes to
 * `ReadRecord` or `WriteRecord`. Records count from 1, so most expected values follow from (number
 * - 1) * length. The limits tested are the end of the file, the end of 32-bit positions and a full
 * disk.
 */
#include "console/file_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/memory_dos.h"

namespace xj {
namespace {

TEST(FileServices, ShortReadReplacesOnlyTheBytesRead) {
  MemoryDos dos;
  dos.AddFile("F", std::string(100, 'd'));
  FileResult f = OpenFile(dos, "F");
  ASSERT_TRUE(f.ok);
  uint8_t buffer[512];
  // The filler 0xEE differs from the file's 'd', so byte 100 shows that the read stopped after the
  // 100 bytes there were.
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
  // The pattern repeats every 251 bytes, which does not divide 513, so a read one record off would
  // start with a different byte.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  dos.AddFile("F", data);
  uint16_t h = OpenFile(dos, "F").handle;
  uint8_t buffer[513];
  RecordRead r = ReadRecord(dos, h, 3, 513, buffer);
  EXPECT_EQ(r.outcome, ReadOutcome::kFull);
  EXPECT_EQ(buffer[0], static_cast<uint8_t>(1026 % 251));
  // Record 17 starts at 16 * 128 = 2048, exactly the file's size, and gives a short read of 0
  // bytes, not a failure.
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
    bool admitted;
  } cases[] = {
      {128, 0, false},        {128, 32769, true},  // past 4 MiB
      {128, 33554432, true},                       // the last one: it ends at 4 GiB
      {128, 33554433, false}, {513, 8372255, true}, {513, 8372256, false},
  };
  // With 513-byte records, number 8372255 ends at 4294966815, 481 bytes below 4 GiB, so one more
  // would cross it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.number));
    EXPECT_EQ(LastRecord(c.length) >= c.number && c.number > 0, c.admitted);
    RecordRead r = ReadRecord(dos, h, c.number, c.length, buffer);
    if (c.admitted) {
      EXPECT_EQ(r.outcome, ReadOutcome::kShort) << "past the end of the file";
      EXPECT_EQ(r.count, 0);
      uint64_t offset = uint64_t{c.number - 1} * c.length;
      // The outcome is the same anywhere past the end, so the DOS call log is what proves the
      // offset was not cut short.
      EXPECT_EQ(dos.calls().back(), "read " + std::to_string(h) + " @" + std::to_string(offset) +
                                        " " + std::to_string(c.length));
      continue;
    }
    EXPECT_EQ(r.outcome, ReadOutcome::kFailed);
    EXPECT_EQ(r.count, kBadRecordNumber);
    RecordWrite w = WriteRecord(dos, h, c.number, c.length, buffer);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.count, kBadRecordNumber);
  }
  EXPECT_EQ(dos.File("F"), "abc");
}

TEST(FileServices, ARecordPast4MiBIsWrittenAtItsPlace) {
  MemoryDos dos;
  FileResult f = CreateFile(dos, "OUT", 0);
  uint8_t block[128];
  std::fill(std::begin(block), std::end(block), 'x');
  // Record 32769 is the first to start at 4 MiB: 32768 * 128 = 4194304.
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
  EXPECT_TRUE(WriteRecord(dos, f.handle, 3, 128, block).ok);
  EXPECT_EQ(dos.File("OUT")->size(), 384u);
  dos.set_capacity(400);
  // Record 4 starts at 384, so a capacity of 400 leaves room for 16 of its 128 bytes.
  RecordWrite w = WriteRecord(dos, f.handle, 4, 128, block);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.count, 16);
}

TEST(FileServices, OpeningAMissingFileFailsWithCode2) {
  MemoryDos dos;
  FileResult f = OpenFile(dos, "NONE");
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.error, dos_error::kFileNotFound);
  EXPECT_TRUE(CloseFile(dos, 42));
}

}  // namespace
}  // namespace xj
