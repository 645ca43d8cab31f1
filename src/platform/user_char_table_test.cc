/*
 * Checks how the character table's file is chosen, loaded and added to, mostly with real files in
 * temporary folders. Each UserCharTable plays one tool, so several tables on one path stand for
 * tools that share a file, one after the other or in parallel threads. They are checked against
 * one shared Gb2312, and Text reads the file back to compare what is on the disk with what the
 * table reported. A table that starts empty gives 0xAAA1 first and counts up, which is where the
 * expected codes come from.
 */
#include "platform/user_char_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/temp_folder.h"
#include "platform/utf16.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

// Built at the first call and kept until the program ends, so it outlives the tables that refer to
// it. The language makes this first call safe from several threads, which the writers below rely
// on.
const Gb2312& Tables() {
  static const Gb2312 gb;
  return gb;
}

// A missing file reads as "", the same as an empty one.
std::string Text(const std::string& path) { return ReadWholeFile(PathOfUtf8(path)).value_or(""); }

TEST(UserCharPlaces, AreLookedAtInOrder) {
  const UserCharPlaces all{"given.txt", "environment.txt", "user.txt", "machine.txt"};
  struct Case {
    const char* name;
    UserCharPlaces places;
    // Stands in for the disk: the files that the `exists` callback reports as present.
    std::set<std::string> existing;
    std::string chosen;
  } cases[] = {
      {"the command line first", all, {"user.txt", "machine.txt"}, "given.txt"},
      {"then the environment, even before it exists",
       {"", "environment.txt", "user.txt", "machine.txt"},
       {"user.txt"},
       "environment.txt"},
      {"then the user's",
       {"", "", "user.txt", "machine.txt"},
       {"user.txt", "machine.txt"},
       "user.txt"},
      {"then the machine's", {"", "", "user.txt", "machine.txt"}, {"machine.txt"}, "machine.txt"},
      {"none yet: the user's, to be made", {"", "", "user.txt", "machine.txt"}, {}, "user.txt"},
      {"no user's place at all", {"", "", "", "machine.txt"}, {}, "machine.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseUserCharFile(
                  c.places, [&](const std::string& path) { return c.existing.count(path) > 0; }),
              c.chosen)
        << c.name;
  }
  // The host names the machine's place, and a per-user place inside the user's own folders.
  const UserCharPlaces host = HostUserCharPlaces("");
  // Checks only what holds on each system; the user's place depends on the environment of the test
  // run and may be empty.
  EXPECT_TRUE(host.machine.ends_with(kUserCharsFileName)) << host.machine;
  EXPECT_NE(host.machine.find("xinjian"), std::string::npos);
}

TEST(UserCharTable, AddsEachCharacterOnceAndWritesTheFileAtOnce) {
  TempFolder folder;
  // The folder "office" does not exist yet, so the first addition has to make it.
  const std::string path = folder.path() + "/office/chars.txt";
  UserCharTable table(Tables());
  std::string error;
  ASSERT_TRUE(table.Load(path, &error)) << error;
  // Loading must not create the file.
  EXPECT_FALSE(table.exists());
  EXPECT_EQ(table.chars().size(), 0);
  DotPattern pattern{};
  SetDot(&pattern, 5, 5);
  AddedChar added;
  ASSERT_TRUE(table.Add(U'镕', &pattern, &added, &error)) << error;
  EXPECT_EQ(added.code, 0xAAA1);
  EXPECT_TRUE(added.is_new);
  EXPECT_TRUE(added.has_pattern);
  ASSERT_TRUE(table.Add(U'喆', nullptr, &added, &error)) << error;
  EXPECT_EQ(added.code, 0xAAA2);
  // Adding again without a pattern returns the old code and must not wipe the pattern, which the
  // second table checks below.
  ASSERT_TRUE(table.Add(U'镕', nullptr, &added, &error)) << error;
  EXPECT_EQ(added.code, 0xAAA1);
  EXPECT_FALSE(added.is_new);
  // Another tool's load of the file sees both, with the pattern.
  UserCharTable other(Tables());
  ASSERT_TRUE(other.Load(path, &error)) << error;
  EXPECT_EQ(other.chars().CodeOf(U'喆'), 0xAAA2);
  ASSERT_NE(other.chars().Pattern(0xAAA1), nullptr);
  EXPECT_EQ(*other.chars().Pattern(0xAAA1), pattern);
  EXPECT_TRUE(Text(path).starts_with(UserCharsHeader())) << Text(path);
  // What cannot have a code is refused, and nothing is written.
  const std::string before = Text(path);
  // One character for each reason to refuse: 信 is in GB2312, a is ASCII, and U+E001 lies in the
  // reserved range U+E000 to U+E0FF.
  for (char32_t cp : {U'信', U'a', U'\uE001'}) {
    EXPECT_FALSE(table.Add(cp, nullptr, &added, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(Text(path), before);
}

TEST(UserCharTable, SeesWhatAnotherToolAddedSinceItWasLoaded) {
  TempFolder folder;
  const std::string path = folder.path() + "/chars.txt";
  UserCharTable first(Tables());
  UserCharTable second(Tables());
  std::string error;
  // Both load before the file exists, so the second table's memory is out of date as soon as the
  // first one adds.
  ASSERT_TRUE(first.Load(path, &error) && second.Load(path, &error)) << error;
  AddedChar added;
  ASSERT_TRUE(first.Add(U'堃', nullptr, &added, &error)) << error;
  // The second tool loaded the table before: it must not give 0xAAA1 again, nor 堃 a new code.
  ASSERT_TRUE(second.Add(U'玥', nullptr, &added, &error)) << error;
  EXPECT_EQ(added.code, 0xAAA2);
  // The addition of 玥 read the file again, so 堃 is now found in memory with the first tool's code.
  ASSERT_TRUE(second.Add(U'堃', nullptr, &added, &error)) << error;
  EXPECT_EQ(added.code, 0xAAA1);
  EXPECT_FALSE(added.is_new);
}

TEST(UserCharTable, ToolsAddingAtOnceGiveNoCodeTwiceAndLoseNoEntry) {
  TempFolder folder;
  const std::string path = folder.path() + "/chars.txt";
  // Four writers with characters of their own and characters they share.
  const std::u32string shared = U"镕喆堃玥珺昇赟犇";
  const std::u32string own[] = {U"祎琤彧峣", U"翀嫚䶮㐀", U"㐁㐂㐃㐄", U"㐅㐆㐇㐈"};
  std::vector<std::thread> writers;
  // One message for each writer, sized before the threads start, so that no two threads write the
  // same element. They are read only after the join.
  std::vector<std::string> errors(4);
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      UserCharTable table(Tables());
      std::string& error = errors[w];
      if (!table.Load(path, &error)) return;
      // Even writers begin with their own characters and odd ones with the shared ones, so the
      // order of additions differs between threads.
      const std::u32string mine = w % 2 == 0 ? own[w] + shared : shared + own[w];
      for (char32_t cp : mine) {
        AddedChar added;
        if (!table.Add(cp, nullptr, &added, &error)) return;
      }
    });
  }
  for (std::thread& t : writers) t.join();
  for (const std::string& error : errors) EXPECT_EQ(error, "");
  UserCharTable table(Tables());
  std::string error;
  ASSERT_TRUE(table.Load(path, &error)) << error;  // a code given twice would fail here
  // The 8 shared characters count once, although four writers add them; the others are 4 for each
  // of 4 writers.
  EXPECT_EQ(table.chars().size(), 8 + 16);
  for (char32_t cp : shared) EXPECT_NE(table.chars().CodeOf(cp), 0);
  for (const std::u32string& chars : own) {
    for (char32_t cp : chars) EXPECT_NE(table.chars().CodeOf(cp), 0) << static_cast<unsigned>(cp);
  }
  // NextCode is one past the highest slot in use. With 24 entries that is slot 24 only if slots 0
  // to 23 are filled.
  EXPECT_EQ(table.chars().NextCode(), UserCharCodeOfSlot(24)) << "the codes are 0xAAA1 on, no gap";
}

TEST(UserCharTable, ATableThatIsNoTableIsNamedWithItsLine) {
  TempFolder folder;
  const std::string path = folder.path() + "/chars.txt";
  std::ofstream(PathOfUtf8(path), std::ios::binary) << "; mine\nAAA1 镕\nAAA1 喆\n";
  UserCharTable table(Tables());
  std::string error;
  EXPECT_FALSE(table.Load(path, &error));
  EXPECT_EQ(error, path + ":3: 0xAAA1 is given twice");
  AddedChar added;
  // Add reads the file again and stops at the same error, so a table that does not parse is never
  // overwritten.
  EXPECT_FALSE(table.Add(U'玥', nullptr, &added, &error));
  EXPECT_NE(error.find(":3:"), std::string::npos) << error;
}

#ifndef _WIN32
TEST(UserCharTable, ARewriteKeepsTheFilesModeAndItsLink) {
  TempFolder folder;
  const std::string real = folder.path() + "/office-chars.txt";
  const std::string link = folder.path() + "/chars.txt";
  std::ofstream(real) << UserCharsHeader();
  // 0640 differs both from the 0600 of a file fresh from mkstemp and from the 0644 that a mask of
  // 022 gives, so a lost mode would show.
  fs::permissions(real, fs::perms(0640));
  fs::create_symlink(real, link);
  UserCharTable table(Tables());
  std::string error;
  AddedChar added;
  // The table is loaded through the link, but the entry must end up in the real file, with the
  // link still a link.
  ASSERT_TRUE(table.Load(link, &error) && table.Add(U'镕', nullptr, &added, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
  EXPECT_NE(Text(real).find("AAA1 镕"), std::string::npos);
}
#endif

}  // namespace
}  // namespace xj
