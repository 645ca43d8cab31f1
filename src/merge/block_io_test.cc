// Tests of the block input and output: filling and refilling the input buffers, the copy file's
// blocks and padding, and the disk-full dialogue on an in-memory disk and on a real full one.
#include "merge/block_io.h"

#include <gtest/gtest.h>
#if XJ_HAVE_MOUNT
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "merge/testing/scripted_merge_ui.h"
#include "platform/file_services.h"
#include "platform/host_dos.h"
#include "platform/memory_dos.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

/// A test pattern of `n` bytes that is not periodic in 128 or 5,120.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (i * 7 + i / 131) % 90);
  return s;
}

/// What a copy file holds for a text: the text, 128 bytes 0x1A, and 0x1A to the block's end.
std::string CopyFileOf(const std::string& text) {
  size_t length = (text.size() + kBlockSize + kBlockSize - 1) / kBlockSize * kBlockSize;
  return text + std::string(length - text.size(), '\x1A');
}

/// The block input and output of a run on a DOS, with a scripted person.
struct Rig {
  explicit Rig(Dos& disk) : dos(disk) {}
  /// Opens the master file (and the data file, when given) for the run.
  void OpenInputs(std::string_view master, std::string_view data) {
    files.OpenMaster(master);
    if (!data.empty()) files.OpenData(data);
  }
  /// Creates the copy file and starts its output.
  void CreateCopy(std::string_view name) {
    ASSERT_TRUE(files.CreateCopy(name).ok);
    io.StartCopyOutput();
  }
  void Put(const std::string& text) {
    for (char c : text) io.PutByte(static_cast<uint8_t>(c));
  }

  Dos& dos;
  Gb2312 gb;
  ScriptedMergeUi ui{gb};
  RunFiles files{dos};
  MergeMessages messages{ui, files};
  BlockIo io{messages};
};

TEST(BlockIoTest, DataInputFillsAndRefillsUntilTheShortBlock) {
  struct Case {
    size_t size;
    std::vector<size_t> fills;  ///< `dataEnd` after the first fill and after every refill.
  } cases[] = {
      {0, {0}},       {100, {100}},      {128, {128}},
      {5120, {5120}}, {5121, {5120, 1}}, {12345, {5120, 5120, 2105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MemoryDos dos;
    const std::string data = Pattern(c.size);
    dos.AddFile("M.TXT", "m");
    dos.AddFile("D.DAT", data);
    auto rig = std::make_unique<Rig>(dos);
    rig->OpenInputs("M.TXT", "D.DAT");
    BlockIo& io = rig->io;

    EXPECT_EQ(io.StartDataInput(), c.size == 0);
    std::string got;
    for (size_t i = 0; i < c.fills.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(io.RefillDataBuffer());
      }
      ASSERT_EQ(io.dataEnd(), c.fills[i]) << "fill " << i;
      EXPECT_EQ(io.dataPos(), 0u);
      EXPECT_EQ(io.dataEof(), c.fills[i] % kDataBufferSize != 0 || c.fills[i] == 0);
      EXPECT_EQ(io.dataNextBlock(), 1 + got.size() / kBlockSize + c.fills[i] / kBlockSize);
      got.append(reinterpret_cast<const char*>(io.dataBuffer().data()), io.dataEnd());
    }
    EXPECT_EQ(got, data);
    // A file that ended with a full buffer needs one more read to find its end; that read
    // brings nothing and leaves the buffer as it was.
    size_t calls = dos.calls().size();
    bool needs_read = !io.dataEof();
    size_t end = io.dataEnd();
    EXPECT_FALSE(io.RefillDataBuffer());
    EXPECT_EQ(dos.calls().size(), calls + (needs_read ? 1 : 0));
    EXPECT_TRUE(io.dataEof());
    EXPECT_EQ(io.dataEnd(), end);
    calls = dos.calls().size();
    EXPECT_FALSE(io.RefillDataBuffer());
    EXPECT_EQ(dos.calls().size(), calls) << "no read once the end has been seen";
  }
}

TEST(BlockIoTest, MasterInputRefillsBehindTheKeptBytesWithoutRepeatingAny) {
  // Files without an end mark, consumed the way the master-file pass does it: when fewer than
  // 3 unread bytes remain they are kept and the buffer is filled behind them.
  for (size_t size :
       {size_t{0}, size_t{1}, size_t{19456}, size_t{19457}, size_t{19456 * 2 + 5}, size_t{50000}}) {
    SCOPED_TRACE(size);
    MemoryDos dos;
    const std::string master = Pattern(size);
    dos.AddFile("M.TXT", master);
    auto rig = std::make_unique<Rig>(dos);
    rig->OpenInputs("M.TXT", "");
    BlockIo& io = rig->io;

    ASSERT_EQ(io.StartMasterInput(), size == 0);
    EXPECT_EQ(io.masterEnd(), std::min(size, kMasterBufferSize));
    EXPECT_EQ(io.masterNextBlock(), 1 + std::min(size, kMasterBufferSize) / kBlockSize);
    std::string got;
    size_t pos = 0;
    for (int guard = 0; guard < 100; ++guard) {
      while (io.masterEnd() - pos >= 3) got += static_cast<char>(io.masterBuffer()[pos++]);
      bool more = io.RefillMasterBuffer(pos);
      pos = 0;
      if (!more) break;
    }
    got.append(reinterpret_cast<const char*>(io.masterBuffer().data()) + pos, io.masterEnd() - pos);
    EXPECT_EQ(got, master);
    EXPECT_TRUE(io.masterEof());
  }
}

TEST(BlockIoTest, CopyFilesAreWholeBlocksEndedBy0x1A) {
  struct Case {
    size_t text;
    size_t written_before_finish;  ///< Bytes in the file before the closing bytes are put.
  } cases[] = {
      {0, 0},    {1, 0},       {127, 0},     {128, 0},       {9087, 0},
      {9088, 0}, {9216, 9216}, {9217, 9216}, {20000, 18432},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryDos dos;
    auto rig = std::make_unique<Rig>(dos);
    rig->CreateCopy("M.001");
    const std::string text = Pattern(c.text);
    rig->Put(text);
    EXPECT_EQ(dos.File("M.001")->size(), c.written_before_finish);
    EXPECT_EQ(rig->io.writePos(), c.text % kOutputBufferSize);
    rig->io.FinishCopy();
    EXPECT_EQ(*dos.File("M.001"), CopyFileOf(text));
    EXPECT_EQ(rig->io.copyNextBlock(), 1 + CopyFileOf(text).size() / kBlockSize);
  }
}

TEST(BlockIoTest, BytesPutInRunsMakeTheSameCopyFileAsBytesPutOneByOne) {
  // Runs that end just before, at and after the output buffer's end, and runs longer than it.
  struct Case {
    size_t text;
    size_t run;
  } cases[] = {{9215, 9215}, {9216, 9216}, {9217, 4608}, {20000, 1000}, {30000, 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " bytes in runs of " << c.run);
    MemoryDos dos;
    auto rig = std::make_unique<Rig>(dos);
    rig->CreateCopy("M.001");
    const std::string text = Pattern(c.text);
    for (size_t at = 0; at < text.size(); at += c.run) {
      size_t n = std::min(c.run, text.size() - at);
      rig->io.PutBytes(reinterpret_cast<const uint8_t*>(text.data()) + at, n);
    }
    EXPECT_EQ(rig->io.writePos(), c.text % kOutputBufferSize);
    rig->io.FinishCopy();
    EXPECT_EQ(*dos.File("M.001"), CopyFileOf(text));
  }
}

TEST(BlockIoTest, FinalFlushPadsTheLastBlockAndLineEndsArePut) {
  MemoryDos dos;
  auto rig = std::make_unique<Rig>(dos);
  rig->CreateCopy("M.001");
  rig->io.PutByte('x');
  rig->io.FlushOutput(FlushMode::kFinal, 1);
  EXPECT_EQ(*dos.File("M.001"), "x" + std::string(127, '\x1A'));
  EXPECT_EQ(rig->io.copyNextBlock(), 2);

  // The next copy file starts at its block 1 again.
  rig->CreateCopy("M.002");
  rig->io.PutByte('A');
  rig->io.PutCrLf();
  rig->io.PutByte('B');
  rig->io.PutCrCrLf();
  rig->io.FinishCopy();
  EXPECT_EQ(*dos.File("M.002"), CopyFileOf("A\r\nB\r\r\n"));
}

constexpr size_t kFillerSize = 20000;

/// A run with a master file, a data file and a filler file on a disk that fills while a copy
/// of 10,000 bytes is written: the write of copy block `fail_block` comes back short.
struct DiskFullRun {
  explicit DiskFullRun(size_t fail_block) {
    dos.AddFile("M.TXT", Pattern(200));
    dos.AddFile("D.DAT", Pattern(100));
    dos.AddFile("FILLER", std::string(kFillerSize, 'F'));
    rig = std::make_unique<Rig>(dos);
    rig->OpenInputs("M.TXT", "D.DAT");
    rig->CreateCopy("M.001");
    dos.set_capacity(200 + 100 + kFillerSize + (fail_block - 1) * kBlockSize + 50);
  }
  void WriteCopy() {
    rig->Put(text);
    rig->io.FinishCopy();
  }

  const std::string text = Pattern(10000);
  MemoryDos dos;
  std::unique_ptr<Rig> rig;
};

TEST(DiskFullTest, TheDialogueDeletesAFileAndTheBlockIsWrittenAgain) {
  // Each message waits for a key (Enter here) before the question comes again.
  struct Case {
    std::string_view label;
    size_t fail_block;
    std::string_view keys;
    std::vector<int> codes;
    int bells;
    int questions;  ///< Times the name of a file to delete was asked.
  } cases[] = {
      {"filler deleted", 6, "FILLER<Enter>", {}, 0, 1},
      {"disk full in the final flush", 75, "FILLER<Enter>", {}, 0, 1},
      {"empty name", 6, "<Enter><Enter>FILLER<Enter>", {12}, 1, 2},
      {"no such file", 6, "NOPE<Enter><Enter>FILLER<Enter>", {12}, 0, 2},
      {"the run's own files are refused",
       6,
       "M.TXT<Enter><Enter>D.DAT<Enter><Enter>M.001<Enter><Enter>FILLER<Enter>",
       {12, 12, 12},
       0,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskFullRun r(c.fail_block);
    ASSERT_TRUE(r.rig->ui.Type(c.keys));
    r.WriteCopy();
    EXPECT_EQ(*r.dos.File("M.001"), CopyFileOf(r.text));
    EXPECT_FALSE(r.dos.File("FILLER"));
    EXPECT_EQ(r.dos.File("M.TXT"), Pattern(200));
    EXPECT_EQ(r.dos.File("D.DAT"), Pattern(100));
    EXPECT_EQ(r.rig->ui.messages, c.codes);
    EXPECT_EQ(r.rig->ui.bells, c.bells);
    EXPECT_EQ(r.rig->ui.deleteQuestions, c.questions);
    EXPECT_EQ(r.rig->ui.deleteQuestionsEnded, 1) << "the question goes once a file is deleted";
    EXPECT_EQ(r.rig->ui.remaining(), 0u);
  }
}

TEST(DiskFullTest, F1AtThePromptOrItsMessageRemovesTheCopyFileAndEndsTheProgram) {
  struct Case {
    std::string_view label;
    std::string_view keys;
    std::vector<int> codes;
  } cases[] = {
      {"F1 at the prompt", "FI<F1>", {}},
      {"F1 at the message for a missing file", "NOPE<Enter><F1>", {12}},
      {"F1 at the message for the master file", "M.TXT<Enter><F1>", {12}},
      {"F1 at the message after a wrong name and then at the prompt",
       "NOPE<Enter><Enter><F1>",
       {12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskFullRun r(6);
    ASSERT_TRUE(r.rig->ui.Type(c.keys));
    try {
      r.WriteCopy();
      ADD_FAILURE() << "the copy was finished after F1";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
      EXPECT_FALSE(e.keys_ran_out);
    }
    EXPECT_EQ(r.rig->ui.messages, c.codes);
    EXPECT_FALSE(r.dos.File("M.001")) << "no copy file remains";
    EXPECT_TRUE(r.dos.File("FILLER"));
    EXPECT_EQ(r.dos.File("M.TXT"), Pattern(200));
    EXPECT_EQ(r.dos.open_handles(), 0) << "copy, data and master files closed";
    EXPECT_EQ(r.dos.calls().back(), "terminate 0");
  }
}

/// A disk on which the file BIG has no end: every read of it brings all the bytes asked for.
class EndlessFileDos : public MemoryDos {
 public:
  DosResult Open(std::string_view name, uint8_t mode) override {
    DosResult r = MemoryDos::Open(name, mode);
    if (r.ok && name == "BIG") endless_.push_back(r.value);
    return r;
  }
  DosResult Read(uint16_t handle, std::span<uint8_t> buffer) override {
    if (std::find(endless_.begin(), endless_.end(), handle) == endless_.end()) {
      return MemoryDos::Read(handle, buffer);
    }
    std::fill(buffer.begin(), buffer.end(), 'e');
    return {true, static_cast<uint16_t>(buffer.size())};
  }

 private:
  std::vector<uint16_t> endless_;
};

TEST(BlockIoTest, AnInputFilePast4GiBEndsTheProgramWithAMessage) {
  struct Case {
    std::string_view label;
    bool master;  // BIG is the master file, else the data file
    ErrorCode message;
  } cases[] = {
      {"master file", true, kMasterTooLarge},
      {"data file", false, kDataTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EndlessFileDos dos;
    dos.AddFile("BIG", "");
    dos.AddFile("M.TXT", "x");
    Rig rig(dos);
    ASSERT_TRUE(rig.ui.Type("<Enter>"));
    rig.OpenInputs(c.master ? "BIG" : "M.TXT", c.master ? "" : "BIG");
    rig.CreateCopy("M.001");
    rig.Put("unfinished");
    uint16_t handle = c.master ? rig.files.masterHandle() : rig.files.dataHandle();
    RunFile file = c.master ? RunFile::kMaster : RunFile::kData;
    // The last two blocks a file can have are read as any others.
    std::array<uint8_t, 2 * kBlockSize> buffer{};
    BlockRead read = rig.io.ReadBlocks(handle, kLastBlock - 1, buffer, 0, file);
    EXPECT_EQ(read.end, buffer.size());
    EXPECT_EQ(read.nextBlock, kLastBlock + 1);
    EXPECT_FALSE(read.endOfFile);
    EXPECT_TRUE(rig.ui.messages.empty());
    try {
      rig.io.ReadBlocks(handle, read.nextBlock, buffer, 0, file);
      ADD_FAILURE() << "the file was read past 4 GiB";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(rig.ui.messages, std::vector<int>{c.message}) << "the message waits for a key";
    EXPECT_FALSE(dos.File("M.001")) << "the unfinished copy is removed";
    EXPECT_EQ(dos.open_handles(), 0);
  }
}

#if XJ_HAVE_MOUNT
/// A copy written to a real file system that is full: a small tmpfs filled by a filler file.
class FullFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    dir_ = MakeTempFolder("xj-diskfull-");
    ASSERT_FALSE(dir_.empty());
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      std::string why = std::strerror(errno);
      RemoveFolder(dir_);
      dir_.clear();
      GTEST_SKIP() << "cannot mount a tmpfs: " << why;
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount(dir_.c_str());
    if (!dir_.empty()) RemoveFolder(dir_);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  /// Writes a file until the file system is full; returns its size.
  size_t Fill(const std::string& name) {
    int fd = ::open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 0;
    std::string chunk(512, 'F');
    size_t total = 0;
    for (;;) {
      ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
    ::close(fd);
    return total;
  }

  std::string dir_;
  bool mounted_ = false;
};

TEST_F(FullFileSystemTest, DeletingTheFillerLetsTheCopyFinishIntact) {
  Gb2312 gb;
  HostDos dos(dir_, gb);
  { std::ofstream(dir_ + "/M.TXT", std::ios::binary) << "master"; }
  auto rig = std::make_unique<Rig>(dos);
  rig->OpenInputs("M.TXT", "");
  rig->CreateCopy("M.001");
  ASSERT_GT(Fill("FILLER"), 0u);
  ASSERT_TRUE(rig->ui.Type("FILLER<Enter>"));
  const std::string text = Pattern(30000);
  rig->Put(text);
  rig->io.FinishCopy();
  rig->files.End(RunEnd::kEndOfRun);
  EXPECT_EQ(rig->ui.deleteQuestions, 1) << "the disk was full once";
  EXPECT_EQ(::access((dir_ + "/FILLER").c_str(), F_OK), -1);
  EXPECT_EQ(Read("M.001"), CopyFileOf(text));
  EXPECT_TRUE(rig->ui.messages.empty());
}

TEST_F(FullFileSystemTest, TheMasterFileIsRefusedUnderEveryNameThatReachesIt) {
  ASSERT_EQ(::mkdir((dir_ + "/a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ + "/b").c_str(), 0755), 0);
  { std::ofstream(dir_ + "/a/M.TXT", std::ios::binary) << "master"; }
  // The folder a is seen a second time as b: the same file under a path that resolves apart.
  if (::mount((dir_ + "/a").c_str(), (dir_ + "/b").c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind a folder: " << std::strerror(errno);
  }
  struct Unbind {
    std::string path;
    ~Unbind() { ::umount(path.c_str()); }
  } unbind{dir_ + "/b"};
  Gb2312 gb;
  HostDos dos(dir_, gb);
  auto rig = std::make_unique<Rig>(dos);
  rig->OpenInputs("a/M.TXT", "");
  rig->CreateCopy("M.001");
  ASSERT_GT(Fill("FILLER"), 0u);
  ASSERT_TRUE(rig->ui.Type(
      "b/M.TXT<Enter><Enter>a/./M.TXT<Enter><Enter>b/../a/M.TXT<Enter><Enter>FILLER<Enter>"));
  const std::string text = Pattern(30000);
  rig->Put(text);
  rig->io.FinishCopy();
  rig->files.End(RunEnd::kEndOfRun);
  EXPECT_EQ(rig->ui.messages, (std::vector<int>{12, 12, 12}));
  EXPECT_EQ(Read("a/M.TXT"), "master");
  EXPECT_EQ(Read("M.001"), CopyFileOf(text));
}
#endif  // XJ_HAVE_MOUNT

}  // namespace
}  // namespace xj
