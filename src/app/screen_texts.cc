// The merge application's screen texts. This file is compiled with a GB2312 execution character
// set, so its string literals are the GB2312 bytes the screen shows.
#include "app/screen_texts.h"

namespace xj::texts {

namespace {

// The fixed wording of the title screen, dialog, status panel and copy loop is held here as
// constant data. Each view includes its closing '$', so a length taken from it is one more than
// what is shown, and a writer has to cut at the '$'. Lengths matter as well as words, because
// answer columns in the screen layout are fixed numbers that follow from them.
constexpr char kEnvelopeLines[10][46] = {
    "\x01"
    "\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06"
    "\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06"
    "\x02$",
    "\x05"
    "   囗 囗 囗 囗 囗                         "
    "\x05$",
    "\x05"
    "                                          "
    "\x05$",
    "\x05"
    "                   -------------------    "
    "\x05$",
    "\x05"
    "                                          "
    "\x05$",
    "\x05"
    "                   -------------------    "
    "\x05$",
    "\x05"
    "                                          "
    "\x05$",
    "\x05"
    " 航     空         -------------------    "
    "\x05$",
    "\x05"
    " PAR AVION                                "
    "\x05$",
    "\x03"
    "\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06"
    "\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06"
    "\x04$",
};

// Every envelope line is a frame byte, 42 inner bytes, a frame byte and '$'.
constexpr bool EnvelopeLinesAre44Bytes() {
  for (const auto& line : kEnvelopeLines) {
    // The 45 bytes are the 44 visible ones and the '$'. The view stops at the first zero byte, so
    // a line typed too short is caught here, while one too long already fails to fit the array of
    // 46.
    if (std::string_view(line).size() != 45) return false;
  }
  return true;
}
static_assert(EnvelopeLinesAre44Bytes());

}  // namespace

const std::string_view kTitle = "信件处理$";
// These views point into kEnvelopeLines, which has static storage, so they stay valid for the
// whole program.
const std::array<std::string_view, 10> kEnvelope = {
    kEnvelopeLines[0], kEnvelopeLines[1], kEnvelopeLines[2], kEnvelopeLines[3], kEnvelopeLines[4],
    kEnvelopeLines[5], kEnvelopeLines[6], kEnvelopeLines[7], kEnvelopeLines[8], kEnvelopeLines[9],
};
const std::string_view kF1Hint = " F1=返回到主命令表 $";
// These 15 bytes, written from column 10, end just before kMasterAnswerCol, 25; a change of length
// needs a change there.
const std::string_view kAskMasterFile = "请输入主文件名:$";
const std::string_view kAskDataFileUsed = "有无数据文件名(Y/N)?$";
// Here 17 bytes lead to kDataAnswerCol, 27.
const std::string_view kAskDataFile = "请输入数据文件名:$";
const std::string_view kAskCopyNumber = "请输入拷贝份数(<<回车>>键默认为一份):$";
const std::string_view kAskCopyWay = "选择形成拷贝文件方式(A/B/C):$";
const std::string_view kCopyWayHelp = "(A:只存盘  B:存盘且打印  C:只打印)$";
const std::string_view kCopyNumberLabel = "COPY NUMBER__拷贝份数:$";
const std::string_view kCopyWayLabel = "COPY WAY__形成拷贝方式:$";
const std::string_view kMasterFileLabel = "MASTER FILE__主文件名:$";
const std::string_view kDataFileLabel = "DATA FILE__数据文件名:$";
const std::string_view kCopyFileLabel = "COPY FILE__拷贝文件名:$";
const std::string_view kDefaultNameExists = "磁盘上有与默认文件名同名的文件, 要复盖吗(Y/N)?$";
const std::string_view kTypedNameExists = "磁盘上有与此文件同名的文件, 要复盖吗(Y/N)?$";
const std::string_view kAskNextCopyName = "请输入下一拷贝文件名:$";
const std::string_view kCounterLimit = "磁盘上默认文件个数超限,是否重新开始计数(Y/N)?$";
// The closing blank separates the text from the file name that follows it.
const std::string_view kUnprintedCopyName = "未打印完的拷贝文件存为: $";
const std::string_view kUnprintedCopiesTo = " 至 $";
const std::string_view kUnprintedCopyKept = "拷贝文件没有全部打印,已保存在磁盘上,请按任一键继续$";

}  // namespace xj::texts
