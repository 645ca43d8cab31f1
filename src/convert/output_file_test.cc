// The converter's output file in process, on every system: a new file appears only once it is
// complete, an existing one is replaced whole or left as it was, and nothing is left beside it.
#include "convert/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"
#include "platform/utf16.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  // Gives an empty string for a file that does not exist, which the commit test relies on for
  // NEW.TXT.
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOfUtf8(folder_.Path(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call reads or replaces it.
    std::ofstream(PathOfUtf8(folder_.Path(name)), std::ios::binary) << bytes;
  }
  /// The names in the folder.
  std::string Names() const {
    // Each name is followed by a space, in whatever order the directory iterator gives; a leftover
    // temporary file would show up here.
    std::string names;
    for (const fs::directory_entry& e : fs::directory_iterator(PathOfUtf8(folder_.path()))) {
      names += Utf8OfPath(e.path().filename()) + " ";
    }
    return names;
  }
  TempFolder folder_{"xj-output-"};
  std::ostringstream standard_output_;
};

TEST_F(OutputFileTest, AFileAppearsWholeOnlyAtTheCommit) {
  struct Case {
    std::string name;
    std::string before;  // empty: no such file yet
  };
  const Case kCases[] = {{"NEW.TXT", ""}, {"OLD.TXT", "old text"}, {"信件.TXT", "旧"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.before.empty()) Write(c.name, c.before);
    // Declared inside the loop, so each output is destroyed before the next case opens its own and
    // before the names are counted.
    OutputFile out(standard_output_);
    std::string error;
    ASSERT_TRUE(out.Open(folder_.Path(c.name), &error)) << error;
    EXPECT_TRUE(out.replaces());
    out.stream() << "new\r\ntext\x1A";
    EXPECT_EQ(Read(c.name), c.before) << "nothing reaches the file before the commit";
    ASSERT_TRUE(out.Commit(&error)) << error;
    EXPECT_EQ(Read(c.name), "new\r\ntext\x1A") << "the bytes as they are, CR LF and 0x1A too";
  }
  // The iterator's order is unspecified, so only the total length is compared; a temporary file
  // left behind would make it longer.
  EXPECT_EQ(Names().size(), std::string("NEW.TXT OLD.TXT 信件.TXT ").size()) << Names();
}

TEST_F(OutputFileTest, AnOutputGivenUpLeavesTheOldFileAndNothingBesideIt) {
  Write("OLD.TXT", "old text");
  {
    // Leaving this block without a Commit runs the destructor, which must close and remove the
    // temporary file before the checks below look at the folder.
    OutputFile out(standard_output_);
    std::string error;
    ASSERT_TRUE(out.Open(folder_.Path("OLD.TXT"), &error)) << error;
    out.stream() << "half a conversion";
  }
  EXPECT_EQ(Read("OLD.TXT"), "old text");
  EXPECT_EQ(Names(), "OLD.TXT ");
}

TEST_F(OutputFileTest, AReadOnlyFileIsNotReplacedAndTheMessageNamesIt) {
  // Read-only for everyone: the same on every system and for every user, root too.
  const fs::perms kReadOnly =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const std::string name : {"OUT.DAT", "信件.DAT"}) {
    SCOPED_TRACE(name);
    Write(name, "old text");
    const fs::path path = PathOfUtf8(folder_.Path(name));
    fs::permissions(path, kReadOnly);
    {
      // The refusal comes before a temporary file is created, so the destructor has nothing to
      // remove.
      OutputFile out(standard_output_);
      std::string error;
      EXPECT_FALSE(out.Open(folder_.Path(name), &error));
      EXPECT_EQ(error, "cannot write " + folder_.Path(name) + ": the file is read-only");
    }
    EXPECT_EQ(Read(name), "old text");
    EXPECT_EQ((fs::status(path).permissions() & fs::perms::owner_write), fs::perms::none)
        << "still read-only";
    // Write permission is given back because Windows may refuse to remove a read-only file; the
    // removal leaves the folder empty for the next name.
    fs::permissions(path, kReadOnly | fs::perms::owner_write);
    fs::remove(path);
    EXPECT_EQ(Names(), "") << "nothing left beside it";
  }
}

TEST_F(OutputFileTest, ADashIsTheStandardOutputAndAFolderIsRefused) {
  OutputFile out(standard_output_);
  std::string error;
  ASSERT_TRUE(out.Open("-", &error));
  EXPECT_FALSE(out.replaces());
  out.stream() << "to stdout";
  ASSERT_TRUE(out.Commit(&error));
  EXPECT_EQ(standard_output_.str(), "to stdout");
  fs::create_directory(PathOfUtf8(folder_.Path("sub")));
  OutputFile folder(standard_output_);
  EXPECT_FALSE(folder.Open(folder_.Path("sub"), &error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  // There is no folder to hold the temporary file, so the failure shows at Open and not only at
  // Commit.
  OutputFile missing(standard_output_);
  EXPECT_FALSE(missing.Open(folder_.Path("no/such/folder/X.TXT"), &error));
}

}  // namespace
}  // namespace xj
