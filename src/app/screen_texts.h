// The merge application's fixed screen texts: the title screen, the questions of the dialog,
// the status panel labels and the copy loop's questions. All are GB2312 "$"-strings.
#ifndef XJ_APP_SCREEN_TEXTS_H_
#define XJ_APP_SCREEN_TEXTS_H_

#include <array>
#include <string_view>

namespace xj::texts {

extern const std::string_view kTitle;  ///< "信件处理"
extern const std::array<std::string_view, 10>
    kEnvelope;                                     ///< The envelope picture, 44 bytes a line.
extern const std::string_view kF1Hint;             ///< " F1=返回到主命令表 "
extern const std::string_view kAskMasterFile;      ///< Question 1.
extern const std::string_view kAskDataFileUsed;    ///< Question 2.
extern const std::string_view kAskDataFile;        ///< Question 3.
extern const std::string_view kAskCopyNumber;      ///< Question 4.
extern const std::string_view kAskCopyWay;         ///< Question 5.
extern const std::string_view kCopyWayHelp;        ///< The explanation under question 5.
extern const std::string_view kCopyNumberLabel;    ///< Status panel, copy number.
extern const std::string_view kCopyWayLabel;       ///< Status panel, copy way.
extern const std::string_view kMasterFileLabel;    ///< Status panel, master file.
extern const std::string_view kDataFileLabel;      ///< Status panel, data file.
extern const std::string_view kCopyFileLabel;      ///< The copy-file line.
extern const std::string_view kDefaultNameExists;  ///< A default copy name exists.
extern const std::string_view kTypedNameExists;    ///< A typed copy name exists.
extern const std::string_view kAskNextCopyName;    ///< Asks for another copy name.
extern const std::string_view kCounterLimit;       ///< The counter-limit question.
extern const std::string_view kUnprintedCopyName;  ///< Names a copy of way C kept unprinted.
extern const std::string_view kUnprintedCopiesTo;  ///< Between the first and last of several.
extern const std::string_view kUnprintedCopyKept;  ///< Says so on the message row.

}  // namespace xj::texts

#endif  // XJ_APP_SCREEN_TEXTS_H_
