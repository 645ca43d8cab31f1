/*
 * Checks the file and record services against a DOS object whose files can be filled and inspected
 * directly, without going through the services. A handle from opening or creating a file goes into
 * the record calls, and their outcome and count are compared with offsets worked out from the
 * record number and length.
 */
#include "console/file_services.h"

#include <gtest/gtest.h>

#include "platform/memory_dos.h"

namespace xj {
namespace {

TEST(FileServices, ShortReadReplacesOnlyTheBytesRead) {
  MemoryDos dos;
  dos.AddFile("F", std::string(100, 'd'));
  FileResult f = OpenFile(dos, "F");
  ASSERT_TRUE(f.ok);
  uint8_t buffer[512];
  // The filler differs from the file's bytes, so it shows where the read stopped: the last byte
  // read is at index 99.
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
  // The pattern repeats after 251 bytes, so a read starting at 1024 instead of 1026 would give 20,
  // not 22.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  dos.AddFile("F", data);
  uint16_t h = OpenFile(dos, "F").handle;
  uint8_t buffer[513];
  RecordRead r = ReadRecord(dos, h, 3, 513, buffer);
  EXPECT_EQ(r.outcome, ReadOutcome::kFull);
  EXPECT_EQ(buffer[0], static_cast<uint8_t>(1026 % 251));
  // Record 17 starts at 16 * 128 = 2048, exactly the file size.
  RecordRead past = ReadRecord(dos, h, 17, 128, buffer);
  EXPECT_EQ(past.outcome, ReadOutcome::kShort) << "the record just past a file of 16 blocks";
  EXPECT_EQ(past.count, 0);
}

TEST(FileServices, RecordNumbersOutsideTheRangeFailWithCode7) {
  MemoryDos dos;
  dos.AddFile("F", "abc");
  uint16_t h = OpenFile(dos, "F").handle;
  uint8_t buffer[128] = {};
  for (uint32_t n : {0u, 32769u}) {
    RecordRead r = ReadRecord(dos, h, n, 128, buffer);
    EXPECT_EQ(r.outcome, ReadOutcome::kFailed);
    EXPECT_EQ(r.count, kBadRecordNumber);
    RecordWrite w = WriteRecord(dos, h, n, 128, buffer);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.count, kBadRecordNumber);
  }
  EXPECT_EQ(dos.File("F"), "abc");
}

TEST(FileServices, WritePastTheEndExtendsAndAShortWriteFails) {
  MemoryDos dos;
  FileResult f = CreateFile(dos, "OUT", 0);
  ASSERT_TRUE(f.ok);
  uint8_t block[128];
  std::fill(std::begin(block), std::end(block), 'x');
  // Two records of 128 bytes are skipped in an empty file, so the write covers 256 to 383.
  EXPECT_TRUE(WriteRecord(dos, f.handle, 3, 128, block).ok);
  EXPECT_EQ(dos.File("OUT")->size(), 384u);
  // Record 4 starts at 384, so a limit of 400 leaves room for 16 of its 128 bytes.
  dos.set_capacity(400);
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
