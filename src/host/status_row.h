// The host's status row in the terminal: the program's name, where the printer's bytes go, and
// that F1 leaves, fitted into the row.
#ifndef XJ_HOST_STATUS_ROW_H_
#define XJ_HOST_STATUS_ROW_H_

#include <string>
#include <string_view>

namespace xj {

/// `head`, `middle` and `tail` in at most `columns` columns: when they do not fit, `middle` loses
/// characters from its middle, which "..." stands for, so that `head` and `tail` stay whole.
std::string FitMiddle(std::string_view head, std::string_view middle, std::string_view tail,
                      int columns);

/// The status row for a printer target, in at most `columns` columns.
std::string StatusRow(std::string_view printer_target, int columns);

}  // namespace xj

#endif  // XJ_HOST_STATUS_ROW_H_
