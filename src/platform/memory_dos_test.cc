#include "platform/memory_dos.h"

#include <gtest/gtest.h>

namespace xj {
namespace {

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

TEST(MemoryDos, FoldersAndReadOnlyFilesGiveDosErrors) {
  MemoryDos dos;
  dos.AddDirectory("WORK");
  dos.AddFile("WORK\\A.DOC", "x");
  dos.AddFile("RO", "x");
  dos.SetReadOnly("RO");
  EXPECT_TRUE(dos.Open("WORK/A.DOC", 2).ok);
  EXPECT_EQ(dos.Open("WORK/B.DOC", 2).value, dos_error::kFileNotFound);
  EXPECT_EQ(dos.Open("NONE/B.DOC", 2).value, dos_error::kPathNotFound);
  EXPECT_EQ(dos.Open("RO", 2).value, dos_error::kAccessDenied);
  EXPECT_TRUE(dos.Open("RO", 0).ok);
}

}  // namespace
}  // namespace xj
