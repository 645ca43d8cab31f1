// Tests of the data-file record reader: the record and field rules, the value limit, fields that
// cross the end of the data input buffer and fields read again after the data ran out.
#include "merge/data_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "merge/testing/data_reader_rig.h"
#include "merge/testing/data_spelling.h"

namespace xj {
namespace {

using Rig = DataReaderRig;
using testing_support::Spell;

struct Case {
  std::string label;
  std::string data;                              ///< The data file, spelled.
  int variables;                                 ///< Kind-1 variables per copy.
  std::vector<std::vector<std::string>> copies;  ///< The values each copy gets, spelled.
  std::vector<int> codes;                        ///< The messages shown, in order.
};

/// Reads the copies of a case as the master-file pass does: a record per copy, a field per
/// variable.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = std::make_unique<Rig>(Spell(c.data));
    ASSERT_FALSE(rig->io.StartDataInput());
    for (size_t copy = 0; copy < c.copies.size(); ++copy) {
      rig->reader.StartRecord();
      for (int v = 0; v < c.variables; ++v) {
        VariableValue value;
        value.Push('?');
        rig->reader.TakeNextField(value);
        std::string want = Spell(c.copies[copy][v]);
        EXPECT_EQ(value.view(), want) << "copy " << copy + 1 << ", variable " << v + 1;
        EXPECT_EQ(value.bytes[value.length], 0) << "the value is zero-terminated";
      }
    }
    EXPECT_EQ(rig->ui.messages, c.codes);
  }
}

TEST(DataReaderTest, RecordsAndFieldsServeTheCopies) {
  RunCases({
      {"two records, two copies",
       "Wang,Beijing↵Li,Shanghai↵",
       2,
       {{"Wang", "Beijing"}, {"Li", "Shanghai"}},
       {}},
      {"blanks kept at both ends", "Wang,␠Beijing␠↵", 2, {{"Wang", "␠Beijing␠"}}, {}},
      {"comma inside quotes", "'Wang,␠Jr.',Beijing↵", 2, {{"Wang,␠Jr.", "Beijing"}}, {}},
      {"byte after the closing quote", "'Wang'x,Beijing↵", 2, {{"Wang", "Beijing"}}, {8}},
      {"message 8 once per field", "'Wang'xy,Beijing↵", 2, {{"Wang", "Beijing"}}, {8}},
      {"message 8 again in the next field", "'a'x,'b'y↵", 2, {{"a", "b"}}, {8, 8}},
      {"CR LF inside quotes", "'two↵lines',z↵", 2, {{"two↵lines", "z"}}, {}},
      {"record used up", "Wang↵", 2, {{"Wang", ""}}, {7}},
      {"surplus fields go to the next copy",
       "a,b,c↵d,e,f↵",
       2,
       {{"a", "b"}, {"c", ""}, {"d", "e"}},
       {7}},
      {"last field again when the data is used up", "x,y↵", 1, {{"x"}, {"y"}, {"y"}}, {}},
      {"no CR LF at the end", "z", 1, {{"z"}, {"z"}}, {}},
      {"no closing quote", "'abc", 1, {{"abc"}, {"abc"}}, {}},
      {"empty first field", ",b↵", 2, {{"", "b"}}, {}},
      {"quote after a blank is data", "x␠'y',z↵", 2, {{"x␠'y'", "z"}}, {}},
      {"lone CR is data", "x␍y,z↵", 2, {{"x␍y", "z"}}, {}},
      {"the byte after a lone CR is data", "x␍,z↵", 2, {{"x␍,z", ""}}, {7}},
      {"lone CR after the closing quote", "'x'␍q,z↵", 2, {{"x", "z"}}, {8}},
      // A character after a lone CR is stepped over whole, never paired with the comma after it.
      {"lone CR and a character after the closing quote", "'x'␍张,z↵", 2, {{"x", "z"}}, {8}},
      {"lone CR and a character after the closing quote, three fields",
       "'x'␍张,z,w↵",
       3,
       {{"x", "z", "w"}},
       {8}},
      {"lone CR and a character in an unquoted field", "x␍张,z↵", 2, {{"x␍张", "z"}}, {}},
      {"0x1A after the last record", "Wang↵^Z", 1, {{"Wang"}, {"^Z"}, {"^Z"}}, {}},
      {"two-byte characters", "张三,'三,张'↵", 2, {{"张三", "三,张"}}, {}},
      {"lone lead byte at the end is dropped", "ab¿", 1, {{"ab"}, {"ab"}}, {}},
      {"lone CR at the end", "x␍", 1, {{"x␍"}}, {}},
      {"closing quote at the end", "'x'", 1, {{"x"}, {"x"}}, {}},
  });
}

TEST(DataReaderTest, ValuesKeepAtMost100BytesAndNeverHalfACharacter) {
  const std::string a99(99, 'a');
  RunCases({
      {"100 bytes fit", std::string(100, 'a') + "↵", 1, {{std::string(100, 'a')}}, {}},
      {"101 bytes", std::string(101, 'a') + "↵", 1, {{std::string(100, 'a')}}, {4}},
      {"98 bytes and a character fit",
       std::string(98, 'a') + "张↵",
       1,
       {{std::string(98, 'a') + "张"}},
       {}},
      {"99 bytes and a character; the rest is dropped", a99 + "张b↵", 1, {{a99}}, {4}},
      {"300 bytes, then the next field",
       std::string(300, 'a') + ",next↵",
       2,
       {{std::string(100, 'a'), "next"}},
       {4}},
      {"quoted and too long",
       "'" + std::string(150, 'q') + "'x,z↵",
       2,
       {{std::string(100, 'q'), "z"}},
       {4, 8}},
  });
}

TEST(DataReaderTest, FieldsAcrossTheEndOfTheBuffer) {
  // 5115 bytes of a first field (cut to 100) and its comma put the second field at 5116, four
  // bytes before the end of the 5,120-byte buffer.
  const std::string pad(5115, 'P');
  const std::string cut(100, 'P');
  RunCases({
      {"field crossing the refill", pad + ",ABCDEFGHIJ↵", 2, {{cut, "ABCDEFGHIJ"}}, {4}},
      {"character split by the refill", pad + ",abc张d↵", 2, {{cut, "abc张d"}}, {4}},
      {"CR LF split by the refill", pad + ",abc↵next↵", 2, {{cut, "abc"}, {"next", ""}}, {4, 7}},
      // The data ends with this field's CR LF, so the next copy reads it again.
      {"lone CR before the refill", pad + ",abc␍,d↵", 2, {{cut, "abc␍,d"}, {"abc␍,d", ""}}, {4, 7}},
      {"quote closed before the refill", pad + ",'ab'↵z↵", 2, {{cut, "ab"}, {"z", ""}}, {4, 7}},
  });
}

TEST(DataReaderTest, AFieldDuringWhichTheDataRanOutIsReadAgainWhole) {
  const std::string cut(100, 'P');
  RunCases({
      // The last field starts at 5111 and the refill brings its last byte only.
      {"field begun before the last refill",
       std::string(5110, 'P') + ",last field",
       2,
       {{cut, "last field"}, {"last field", ""}, {"last field", ""}},
       {4, 7, 7}},
      // The file ends exactly with the buffer; the refill after the last LF brings nothing.
      {"file of exactly one buffer",
       std::string(5110, 'P') + ",lastxxx↵",
       2,
       {{cut, "lastxxx"}, {"lastxxx", ""}},
       {4, 7}},
      // A field longer than the buffer is read again from its start to the end of the file.
      {"field longer than the buffer",
       "'" + std::string(6000, 'q'),
       1,
       {{std::string(100, 'q')}, {std::string(100, 'q')}},
       {4, 4}},
      {"character split by the refill, data ends",
       std::string(5118, 'P') + ",张",
       2,
       {{cut, "张"}, {"张", ""}},
       {4, 7}},
  });
}

TEST(DataReaderTest, ReadingAgainStartsAtTheFieldsBlockAndStopsAtTheEnd) {
  Rig rig(std::string(5110, 'P') + ",last field");
  ASSERT_FALSE(rig.io.StartDataInput());
  VariableValue value;
  rig.reader.TakeNextField(value);
  rig.reader.TakeNextField(value);
  EXPECT_TRUE(rig.reader.recordEnded());
  size_t reads_before = rig.dos.calls().size();
  rig.reader.StartRecord();
  rig.reader.TakeNextField(value);
  EXPECT_EQ(value.view(), "last field");
  // Block 40 (offset 4992) holds the field's start; block 41 holds its last byte and the end.
  std::vector<std::string> reads(rig.dos.calls().begin() + reads_before, rig.dos.calls().end());
  EXPECT_EQ(reads, (std::vector<std::string>{"read 5 @4992 128", "read 5 @5120 128"}));
  EXPECT_TRUE(rig.io.dataEof());
}

}  // namespace
}  // namespace xj
