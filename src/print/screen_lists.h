// Every screen text that the print module draws, as screen-text lists lying back to back in one
// fixed area: the parameter table with its live value texts and the fold-print letter, the labels,
// the function-key line, the messages and the bars of spaces that clear a row.
#ifndef XJ_PRINT_SCREEN_LISTS_H_
#define XJ_PRINT_SCREEN_LISTS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "print/print_parameters.h"
#include "print/screen_text.h"

namespace xj {

/// One numeric field of the parameter table.
struct ParameterField {
  ScreenPos cells;  ///< The field's first digit cell on the screen.
  int width = 2;    ///< Its digit cells.
};

/// The field of a parameter: row index div 2 + 1, column 32 or 70, width 2 or 3.
ParameterField FieldOf(int index);

/// The print module's screen texts and the attributes they are drawn in (one instance, for the
/// whole program).
class ScreenLists {
 public:
  /// Bytes of the area that holds every list.
  static constexpr int kCapacity = 3072;

  /// Builds every list with the parameters' defaults in the table and the fold letter A.
  ScreenLists();
  ScreenLists(const ScreenLists&) = delete;
  ScreenLists& operator=(const ScreenLists&) = delete;

  /// (0, 22) label "    页打印参数表       ".
  const uint8_t* ParameterTitle() const { return At(parameterTitle_); }
  /// The 13 fields, the range lines and the fold-print lines on rows 1 to 19.
  const uint8_t* ParameterTable() const { return At(parameterTable_); }
  /// (9, 0) and (10, 0) the header and footer labels, each with ':' at column 79.
  const uint8_t* HeaderFooterLabels() const { return At(headerFooterLabels_); }
  /// (23, 0) the function-key line, drawn with the label attribute 0x47.
  const uint8_t* FunctionKeys() const { return At(functionKeys_); }
  /// (8, 22) label "参数设置中有错！".
  const uint8_t* ParameterError() const { return At(parameterError_); }
  /// (21, 0) label "输入打印参数文件名(或按<换行>键):".
  const uint8_t* ParameterFilePrompt() const { return At(parameterFilePrompt_); }
  /// (22, 0) label "打印参数文件无法打开！".
  const uint8_t* CannotOpenParameterFile() const { return At(cannotOpenParameterFile_); }
  /// (22, 0) label "该文件不是打印参数文件！".
  const uint8_t* NotParameterFile() const { return At(notParameterFile_); }
  /// (21, 0) label "打印参数文件只能读出,参数不能存盘！".
  const uint8_t* ReadOnlyParameterFile() const { return At(readOnlyParameterFile_); }
  /// (11, 22) label "文件读写时I/O错！请按任意键退出。".
  const uint8_t* FileIoError() const { return At(fileIoError_); }
  /// (22, 0) label "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.".
  const uint8_t* PrinterNotReady() const { return At(printerNotReady_); }
  /// (23, 0) label "正在打印！  如要停止打印请按<Ctrl>+<C>键。".
  const uint8_t* Printing() const { return At(printing_); }
  /// (8, 0) value: 72 spaces.
  const uint8_t* BlankBar8() const { return At(blankBar8_); }
  /// (21, 0) value: 46 spaces.
  const uint8_t* BlankBar21() const { return At(blankBar21_); }
  /// (22, 0) value: 39 spaces.
  const uint8_t* BlankBar22() const { return At(blankBar22_); }
  /// (23, 0) value: 73 spaces.
  const uint8_t* BlankBar23() const { return At(blankBar23_); }
  /// (21, 0), (22, 0), (23, 0) value: 78 spaces each.
  const uint8_t* BlankBars21To23() const { return At(blankBars21To23_); }

  /// The digit cells of a parameter's value text (its field width of bytes).
  uint8_t* FieldDigits(int index) { return &area_[fieldDigits_[index]]; }
  /// The digit cells of a parameter's value text.
  const uint8_t* FieldDigits(int index) const { return &area_[fieldDigits_[index]]; }
  /// The fold-print letter shown in the table, 'A' to 'D'.
  uint8_t FoldLetter() const { return area_[foldLetter_]; }
  /// Changes the fold-print letter shown in the table.
  void SetFoldLetter(uint8_t letter) { area_[foldLetter_] = letter; }

  /// Bytes of the area in use.
  int used() const { return used_; }

  /// The attributes the lists are drawn in now; the menu sets them as it draws.
  TextAttributes& attributes() { return attributes_; }
  /// The attributes the lists are drawn in now.
  const TextAttributes& attributes() const { return attributes_; }

 private:
  const uint8_t* At(int offset) const { return &area_[offset]; }
  int Begin() const { return used_; }
  void Byte(uint8_t b);
  void Text(std::string_view text);
  void Spaces(int count);
  void Record(int row, int col, std::string_view label, std::string_view value);
  void End();
  void BuildParameterTable();

  std::array<uint8_t, kCapacity> area_{};
  int used_ = 0;
  int parameterTitle_ = 0;
  int parameterTable_ = 0;
  int headerFooterLabels_ = 0;
  int functionKeys_ = 0;
  int parameterError_ = 0;
  int parameterFilePrompt_ = 0;
  int cannotOpenParameterFile_ = 0;
  int notParameterFile_ = 0;
  int readOnlyParameterFile_ = 0;
  int fileIoError_ = 0;
  int printerNotReady_ = 0;
  int printing_ = 0;
  int blankBar8_ = 0;
  int blankBar21_ = 0;
  int blankBar22_ = 0;
  int blankBar23_ = 0;
  int blankBars21To23_ = 0;
  std::array<int, kParameterCount> fieldDigits_{};
  int foldLetter_ = 0;
  TextAttributes attributes_;
};

}  // namespace xj

#endif  // XJ_PRINT_SCREEN_LISTS_H_
