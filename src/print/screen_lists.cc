// The print module's screen texts, built once into their fixed area.
#include "print/screen_lists.h"

namespace xj {
namespace {

/// Bytes of a parameter label, padded with spaces.
constexpr int kFieldLabelLength = 23;
/// Spaces in front of the digit cells of a parameter's value text.
constexpr int kFieldValueLead = 7;
/// The first digit column of the left and of the right field column.
constexpr std::array<int, 2> kFieldColumns = {32, 70};
/// The record column of the left and of the right field column.
constexpr std::array<int, 2> kRecordColumns = {2, 40};
/// Fields on one row of the table.
constexpr int kFieldsPerRow = 2;
/// Digit cells of each field.
constexpr std::array<int, kParameterCount> kFieldWidths = {2, 2, 2, 2, 2, 3, 2, 3, 2, 2, 2, 2, 2};

/// The labels of the 13 fields.
constexpr std::array<std::string_view, kParameterCount> kFieldLabels = {
    "打印纸行数：",           "页首空白行数：",         "页尾空白行数：",
    "页左空白列数：",         "页右空白列数：",         "打印纸宽度（列数）：",
    "行间格（行数）：",       "页号打印列数：",         "页号打印行数：",
    "页首题头开始打印列数：", "页首题头开始打印行数：", "页尾脚标开始打印列数：",
    "页尾脚标开始打印行数：",
};

/// The range lines, rows 13 to 17.
constexpr int kRangeFirstRow = 13;
// These limits are display text only, copied byte for byte into the table as values behind an
// empty label.
constexpr std::array<std::string_view, 5> kRangeLines = {
    "[1  ≤打印纸行数(PL)≤ 72][80 ≤打印纸宽度(PW) < 182][0  ≤页首空白行(MT)≤ 10]",
    "[0  ≤页尾空白行(MB)≤ 20][0  ≤页左空白列(ML)≤  10][0  ≤页右空白列(MR)≤ 10]",
    "[0  ≤  行间格(LS)  ≤  2][1  ≤页号打印列(PC) < 182][(PL-MB)≤页号打印行≤ PL]",
    "[0  ≤  页首开打列  ≤ 99][0  ≤  页首开打行  ≤  MT][0  ≤  页尾开打列  ≤ 99]",
    "[(PL-MB)≤页尾开打行≤ PL]",
};

constexpr std::string_view kParameterTitle = "    页打印参数表       ";
constexpr std::string_view kRangeTitle = "页打印各项参数范围：";
constexpr std::string_view kFoldTitle = "折页打印参数:";
constexpr std::string_view kFoldNote = "(折页打印只有[每行打印字符列数]一项参数由使用者设定.)";
constexpr std::string_view kFoldWidthLabel = "每行打印字符列数(A:80列,B:132列,C:100列,D:172列)";
constexpr std::string_view kFoldLetterLead = " [ ";
constexpr std::string_view kFoldClose = " ]";
constexpr std::string_view kHeaderLabel = "页首题头：";
constexpr std::string_view kFooterLabel = "页尾脚标：";
constexpr std::string_view kFieldEndMark = ":";
constexpr std::string_view kFunctionKeys =
    "F1: 退出打印  F2: 一般打印  F3: 页打印    F4: 折页打印  F5: 项目转换";
constexpr std::string_view kParameterError = "参数设置中有错！";
constexpr std::string_view kParameterFilePrompt = "输入打印参数文件名(或按<换行>键):";
constexpr std::string_view kCannotOpen = "打印参数文件无法打开！";
constexpr std::string_view kNotParameterFile = "该文件不是打印参数文件！";
constexpr std::string_view kReadOnlyParameterFile = "打印参数文件只能读出,参数不能存盘！";
constexpr std::string_view kFileIoError = "文件读写时I/O错！请按任意键退出。";
constexpr std::string_view kPrinterNotReady =
    "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.";
constexpr std::string_view kPrinting = "正在打印！  如要停止打印请按<Ctrl>+<C>键。";

}  // namespace

// Two fields share a row, so index 5 gives row 5 / 2 + 1 = 3, column 70 and width 3. The index is
// not checked and must lie in 0 to kParameterCount - 1.
ParameterField FieldOf(int index) {
  return {{index / kFieldsPerRow + 1, kFieldColumns[index % kFieldsPerRow]}, kFieldWidths[index]};
}

// A list is a start offset, its records and one End. Each must be finished before the next Begin,
// because Begin only reads used_, the one write position that all lists share.
ScreenLists::ScreenLists() {
  parameterTitle_ = Begin();
  Record(0, 22, kParameterTitle, "");
  End();

  parameterTable_ = Begin();
  BuildParameterTable();
  End();

  headerFooterLabels_ = Begin();
  Record(9, 0, kHeaderLabel, "");
  Record(9, kScreenCols - 1, kFieldEndMark, "");
  Record(10, 0, kFooterLabel, "");
  Record(10, kScreenCols - 1, kFieldEndMark, "");
  End();

  functionKeys_ = Begin();
  Record(23, 0, kFunctionKeys, "");
  End();

  auto message = [this](int row, int col, std::string_view text) {
    int start = Begin();
    Record(row, col, text, "");
    End();
    return start;
  };
  parameterError_ = message(8, 22, kParameterError);
  parameterFilePrompt_ = message(21, 0, kParameterFilePrompt);
  cannotOpenParameterFile_ = message(22, 0, kCannotOpen);
  notParameterFile_ = message(22, 0, kNotParameterFile);
  readOnlyParameterFile_ = message(21, 0, kReadOnlyParameterFile);
  fileIoError_ = message(11, 22, kFileIoError);
  printerNotReady_ = message(22, 0, kPrinterNotReady);
  printing_ = message(23, 0, kPrinting);

  // The spaces come after kEndOfLabel, so they are drawn in the value attribute and clear that
  // many cells from column 0. No list end is written here, which lets three bars share one list.
  auto bar = [this](int row, int spaces) {
    Byte(static_cast<uint8_t>(row));
    Byte(0);
    Byte(screen_text::kEndOfLabel);
    Spaces(spaces);
    Byte(screen_text::kEndOfRecord);
  };
  auto one_bar = [this, &bar](int row, int spaces) {
    int start = Begin();
    bar(row, spaces);
    End();
    return start;
  };
  blankBar8_ = one_bar(8, 72);
  blankBar21_ = one_bar(21, 46);
  blankBar22_ = one_bar(22, 39);
  blankBar23_ = one_bar(23, 73);
  blankBars21To23_ = Begin();
  for (int row = 21; row <= 23; ++row) bar(row, 78);
  End();
}

// Writes records only; the caller's Begin and End make them one list. It also notes the offsets of
// the live bytes, so that FieldDigits and SetFoldLetter can change them in place.
void ScreenLists::BuildParameterTable() {
  const PrintParameters defaults;
  for (int i = 0; i < kParameterCount; ++i) {
    ParameterField field = FieldOf(i);
    Byte(static_cast<uint8_t>(field.cells.row));
    Byte(static_cast<uint8_t>(kRecordColumns[i % kFieldsPerRow]));
    Text(kFieldLabels[i]);
    // The padding keeps the digits on the cells FieldOf names: 2 + 23 + 7 = 32 on the left and 40
    // + 23 + 7 = 70 on the right. A label longer than 23 bytes would push its digits to the right.
    Spaces(kFieldLabelLength - static_cast<int>(kFieldLabels[i].size()));
    Byte(screen_text::kEndOfLabel);
    Spaces(kFieldValueLead);
    fieldDigits_[i] = used_;
    std::array<uint8_t, 3> digits{' ', ' ', ' '};
    uint16_t value = defaults.values[i];
    // Fills from the right and stops when nothing is left, so 5 in two cells becomes " 5" and 66
    // becomes "66". The check follows the store, so 0 still shows one '0'. Digits beyond the width
    // are dropped from the left.
    for (int d = field.width - 1; d >= 0; --d) {
      digits[d] = static_cast<uint8_t>('0' + value % 10);
      value /= 10;
      if (value == 0) break;
    }
    for (int d = 0; d < field.width; ++d) Byte(digits[d]);
    Byte(screen_text::kEndOfRecord);
  }
  Record(12, 0, kRangeTitle, "");
  for (int line = 0; line < static_cast<int>(kRangeLines.size()); ++line) {
    Record(kRangeFirstRow + line, 0, "", kRangeLines[line]);
  }
  Record(18, 0, kFoldTitle, kFoldNote);
  // Written piece by piece because the letter's offset must be taken just before its byte. The
  // label fills columns 0 to 47 and the lead 48 to 50, so the letter stands at 51 and the closing
  // bracket starts at 52.
  Byte(19);
  Byte(0);
  Text(kFoldWidthLabel);
  Byte(screen_text::kEndOfLabel);
  Text(kFoldLetterLead);
  foldLetter_ = used_;
  Byte('A');
  Byte(screen_text::kEndOfRecord);
  Record(19, 52, "", kFoldClose);
}

// Once the area is full, further bytes are dropped and used_ stays at kCapacity, so no write
// passes the end of the array.
void ScreenLists::Byte(uint8_t b) {
  if (used_ < kCapacity) area_[used_++] = b;
}

void ScreenLists::Text(std::string_view text) {
  for (char c : text) Byte(static_cast<uint8_t>(c));
}

void ScreenLists::Spaces(int count) {
  for (int i = 0; i < count; ++i) Byte(' ');
}

// Both end bytes are written even when a part is empty. An empty label still needs its
// kEndOfLabel, since the text after it takes the value attribute.
void ScreenLists::Record(int row, int col, std::string_view label, std::string_view value) {
  Byte(static_cast<uint8_t>(row));
  Byte(static_cast<uint8_t>(col));
  Text(label);
  Byte(screen_text::kEndOfLabel);
  Text(value);
  Byte(screen_text::kEndOfRecord);
}

void ScreenLists::End() { Byte(screen_text::kEndOfList); }

}  // namespace xj
