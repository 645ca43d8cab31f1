/*
 * Checks the in-memory DOS through its public calls: setup methods prepare files, limits and
 * faults, then DOS calls run and their results, the stored bytes and the open handles are
 * compared. Each test builds its own disk, so nothing carries over between tests. The capacity
 * table also makes a new disk per case, whereas the create-new and unreadable-bytes tables run all
 * their cases on one. A short read or write counts as success with a smaller count; only refusals
 * and read faults turn `ok` false.
 */
#include "platform/memory_dos.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace xj {
namespace {

// FILLER takes 100 of 228 bytes, so the first 128-byte block fills the disk exactly and the second
// gets 0. Deleting FILLER frees 100 bytes, and the third block, still at position 128, is cut to
// that.
TEST(MemoryDos, WritesPastTheCapacityComeBackShortUntilAFileIsDeleted) {
  MemoryDos dos;
  dos.AddFile("FILLER", std::string(100, 'f'));
  dos.set_capacity(228);
  DosResult h = dos.Create("OUT", 0);
  ASSERT_TRUE(h.ok);
  std::string block(128, 'b');
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  EXPECT_EQ(dos.Write(h.value, bytes).value, 128);
  EXPECT_EQ(dos.Write(h.value, bytes).value, 0);
  EXPECT_TRUE(dos.Delete("FILLER").ok);
  EXPECT_EQ(dos.Write(h.value, bytes).value, 100);
}

// With 10 bytes on a disk of 100, the file may end at 100 at most. A write at 50 therefore keeps
// 50 of its 100 bytes, and one at 100 or 300 keeps none and leaves the size at 10.
TEST(MemoryDos, AWriteOnAFullDiskNeverGrowsTheFilePastTheCapacity) {
  // A file of `file` bytes alone on a disk of `capacity` bytes; `n` bytes 'w' are written at
  // `pos`. Bytes over the file's end, the gap before a write past it included, take room.
  struct Case {
    std::string_view label;
    size_t file;
    size_t capacity;
    uint32_t pos;
    size_t n;
    uint16_t count;
    size_t size_after;
  } cases[] = {
      {"room enough", 0, 100, 0, 50, 50, 50},
      {"cut at the capacity", 0, 100, 60, 50, 40, 100},
      {"overwriting takes no room", 100, 100, 0, 100, 100, 100},
      {"a gap that leaves room", 10, 100, 50, 100, 50, 100},
      {"a gap that takes all the room", 10, 100, 100, 10, 0, 10},
      {"a gap larger than the room", 10, 100, 300, 10, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryDos dos;
    dos.AddFile("OUT", std::string(c.file, 'f'));
    dos.set_capacity(c.capacity);
    DosResult h = dos.Open("OUT", 2);
    ASSERT_TRUE(h.ok);
    std::string block(c.n, 'w');
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    ASSERT_TRUE(dos.Seek(h.value, c.pos).ok);
    DosResult w = dos.Write(h.value, bytes);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.value, c.count);
    std::string after = *dos.File("OUT");
    ASSERT_EQ(after.size(), c.size_after);
    // When nothing was written the position can lie past the end (300 in a 10-byte file), where
    // substr would throw.
    if (c.count > 0) {
      EXPECT_EQ(after.substr(c.pos), std::string(c.count, 'w'));
    }
  }
}

TEST(MemoryDos, FoldersAndReadOnlyFilesGiveDosErrors) {
  MemoryDos dos;
  dos.AddDirectory("WORK");
  dos.AddFile("WORK\\A.DOC", "x");
  dos.AddFile("RO", "x");
  dos.SetReadOnly("RO");
  // Added with a backslash and opened with a slash, so this also covers the normalizing of names.
  // The next two lines tell a missing file in a known folder from a missing folder.
  EXPECT_TRUE(dos.Open("WORK/A.DOC", 2).ok);
  EXPECT_EQ(dos.Open("WORK/B.DOC", 2).value, dos_error::kFileNotFound);
  EXPECT_EQ(dos.Open("NONE/B.DOC", 2).value, dos_error::kPathNotFound);
  EXPECT_EQ(dos.Open("RO", 2).value, dos_error::kAccessDenied);
  EXPECT_TRUE(dos.Open("RO", 0).ok);
}

TEST(MemoryDos, CreateNewMakesOnlyFilesWhoseNameIsFree) {
  MemoryDos dos;
  dos.AddDirectory("WORK");
  dos.AddFile("TAKEN", "old");
  // No file RO is added, so the name is free and only the read-only mark can refuse it.
  dos.SetReadOnly("RO");
  struct Case {
    std::string_view name;
    uint16_t error;  // 0: created
  } cases[] = {
      {"WORK\\NEW", 0},
      {"TAKEN", dos_error::kFileExists},
      {"WORK", dos_error::kFileExists},
      {"NONE/NEW", dos_error::kPathNotFound},
      {"RO", dos_error::kAccessDenied},
  };
  for (const Case& c : cases) {
    DosResult r = dos.CreateNew(c.name, 0);
    EXPECT_EQ(r.ok, c.error == 0) << c.name;
    if (!r.ok) {
      EXPECT_EQ(r.value, c.error) << c.name;
    }
  }
  EXPECT_EQ(dos.File("WORK/NEW"), "");
  EXPECT_EQ(dos.File("TAKEN"), "old");
  EXPECT_FALSE(dos.File("RO").has_value());
  // Only WORK\NEW succeeds, so a count above 1 would mean that a refused create left a handle
  // behind.
  EXPECT_EQ(dos.open_handles(), 1);
  EXPECT_EQ(dos.calls().front(), "create-new WORK/NEW");
}

TEST(MemoryDos, ReadsThatReachTheUnreadableBytesFail) {
  MemoryDos dos;
  dos.AddFile("BAD", std::string(300, 'b'));
  dos.FailReadsFrom("BAD", 256);
  uint16_t h = dos.Open("BAD", 2).value;
  std::array<uint8_t, 128> block;
  struct ReadCase {
    uint32_t at;
    bool ok;
    uint16_t value;  // bytes read, or the error code
  } cases[] = {
      {0, true, 128},
      {128, true, 128},
      {200, false, dos_error::kReadFault},
      {256, false, dos_error::kReadFault},
      {300, true, 0},  // at the end nothing is to be read
  };
  for (const ReadCase& c : cases) {
    // All cases share one handle, so each sets its own position instead of relying on where the
    // previous read, failed or not, left it.
    dos.Seek(h, c.at);
    DosResult r = dos.Read(h, block);
    EXPECT_EQ(r.ok, c.ok) << c.at;
    EXPECT_EQ(r.value, c.value) << c.at;
  }
}

// The write fault at 168 lets the first block through, since it ends at 128, and cuts the second
// to 40 bytes. It is then used up, so the same block written again at 128 goes in whole and the
// file ends at 256.
TEST(MemoryDos, AChosenWriteAndAChosenReadComeBackShortOnce) {
  MemoryDos dos;
  dos.FailWriteAt("OUT", 168);
  uint16_t h = dos.Create("OUT", 0).value;
  std::string block(128, 'b');
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  EXPECT_EQ(dos.Write(h, bytes).value, 128);
  EXPECT_EQ(dos.Write(h, bytes).value, 40);
  dos.Seek(h, 128);
  EXPECT_EQ(dos.Write(h, bytes).value, 128);
  EXPECT_EQ(dos.File("OUT"), std::string(256, 'b'));

  dos.ShortReadOnce("OUT", 200);
  std::array<uint8_t, 128> read;
  // With the cut at 200, the read at 0 ends before it and leaves it set. The first read at 128
  // gets 200 - 128 = 72 bytes, and the repeat gets all 128.
  const uint16_t kReads[][2] = {{0, 128}, {128, 72}, {128, 128}};  // {at, bytes that come}
  for (const auto& [at, count] : kReads) {
    dos.Seek(h, at);
    DosResult r = dos.Read(h, read);
    EXPECT_TRUE(r.ok) << at;
    EXPECT_EQ(r.value, count) << at;
  }
}

}  // namespace
}  // namespace xj
