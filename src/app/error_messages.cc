// The message texts and their block. The texts are GB2312 at run time (this file is compiled
// with a GB2312 execution character set).
#include "app/error_messages.h"

#include "app/screen_layout.h"

namespace xj {

namespace {

// The place in the array is the message code less 1. No text may hold a '$', because `Text` ends
// at the first one.
constexpr std::string_view kTexts[13] = {
    "磁盘上没有此文件, 请按任一键返回",
    "@3行中的置换变量和置换值之间没有逗号,请按任一键继续",
    "正文中的置换变量未定义,请按任一键继续",
    "置换值的内容超长,请按任一键继续",
    "置换变量的个数大于所规定的个数(100),请按任一键返回",
    "有@1形变量,但无数据文件.请按任一键返回",
    "数据文件中的记录场的个数少于@1型变量的个数,请按任一键返回",
    "数据文件中的下引号后不是逗号或回车,请按任一键继续",
    "@2后的提示信息超长或无下引号,请按任一键继续",
    "主文件或数据文件长度为零,请按任一键返回",
    "置换变量超长或括号不完整,或长度为零,请按任一键继续",
    "磁盘上没有此文件,请按任一键返回",
    "产生文件错,请按任一键退出",
};

// What the message tells when a file reaches past 4 GiB: the master file, the data file, the
// copy file.
constexpr std::string_view kTooLargeTexts[] = {
    "主文件超过4G字节, 无法处理,请按任一键退出$",
    "数据文件超过4G字节, 无法处理,请按任一键退出$",
    "拷贝文件超过4G字节, 无法写完,请按任一键退出$",
};

// Counts the bytes that `BuildBlock` writes for each text. The two must agree, or a write past the
// array stops the compilation of `kBlock`.
constexpr size_t BlockSize() {
  size_t n = 0;
  for (std::string_view t : kTexts) n += 2 + t.size() + 1;
  return n;
}

// Each message: a 16-bit little-endian link length (text length + 3), the text, '$'.
constexpr std::array<uint8_t, BlockSize()> BuildBlock() {
  std::array<uint8_t, BlockSize()> block{};
  size_t at = 0;
  for (std::string_view t : kTexts) {
    // The distance from this text to the next: the text, its '$' and the next link's 2 bytes.
    // Message 1 has 32 bytes, so its link is 35.
    size_t link = t.size() + 3;
    block[at++] = static_cast<uint8_t>(link & 0xFF);
    block[at++] = static_cast<uint8_t>(link >> 8);
    for (char c : t) block[at++] = static_cast<uint8_t>(c);
    block[at++] = '$';
  }
  return block;
}

constexpr std::array<uint8_t, BlockSize()> kBlock = BuildBlock();

}  // namespace

void ErrorMessages::BuildErrorTable() {
  uint16_t address = 2;  // the first text follows the first link length
  for (int i = 0; i < 13; ++i) {
    addresses_[i] = address;
    // The link lies in the two bytes before its text, low byte first: message 2 is at 2 + 35 = 37.
    // The address computed after message 13 lies past the block and is not stored.
    address = static_cast<uint16_t>(address + (kBlock[address - 2] | kBlock[address - 1] << 8));
  }
}

// Needs `BuildErrorTable` first: until then the addresses are 0 and the view would start at the
// first link. The search cannot stop inside a GB2312 character, whose bytes are both 0xA1 or
// above.
std::string_view ErrorMessages::Text(int code) const {
  uint16_t address = addresses_[code - 1];
  std::string_view rest(reinterpret_cast<const char*>(kBlock.data()) + address,
                        kBlock.size() - address);
  return rest.substr(0, rest.find('$') + 1);
}

std::string_view ErrorMessages::MessageText(int code) {
  if (code > static_cast<int>(std::size(kTexts))) {
    std::string_view text = kTooLargeTexts[code - kMasterTooLarge];
    // These texts carry their '$' in the literal, unlike those of `kTexts`.
    return text.substr(0, text.size() - 1);
  }
  return kTexts[code - 1];
}

int ErrorMessages::WaitingMessage(const CellVideo& video) {
  ScreenPos cursor = video.GetCursor();
  if (cursor.row != app_screen::kMessageRow) return 0;
  for (int code = 1; code <= static_cast<int>(std::size(kTexts)); ++code) {
    std::string_view text = kTexts[code - 1];
    // The cursor column must equal the text's length. That alone does not decide: messages 4 and
    // 12 both have 31 bytes, so the cells are compared too.
    if (static_cast<int>(text.size()) != cursor.col) continue;
    bool shown = true;
    for (size_t i = 0; shown && i < text.size(); ++i) {
      const Cell& cell = video.At({app_screen::kMessageRow, static_cast<int>(i)});
      shown = cell.ch == static_cast<uint8_t>(text[i]) && cell.attr == app_screen::kMessageAttr;
    }
    if (shown) return code;
  }
  return 0;
}

bool ErrorMessages::ShowError(ErrorCode code) {
  if (code >= kMasterTooLarge) return ShowText(kTooLargeTexts[code - kMasterTooLarge]);
  return ShowText(Text(code));
}

bool ErrorMessages::ShowText(std::string_view text) {
  console_.Beep();
  using app_screen::kClearAttr, app_screen::kMessageAttr, app_screen::kMessageLastCol,
      app_screen::kMessageRow;
  console_.SetCursor({kMessageRow, 0});
  // Cleared before the write, so that the end of a longer old message does not stay behind a
  // shorter one.
  console_.ClearWindow({kMessageRow, 0}, {kMessageRow, kMessageLastCol}, kClearAttr);
  console_.WriteStringAt(text, {kMessageRow, 0}, kMessageAttr);
  return IsF1(console_.ReadKey(false));
}

}  // namespace xj
