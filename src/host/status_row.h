// The host's status row in the terminal or console: the program's name, where the printer's bytes
// go and that F1 leaves, fitted into the row, with the insert mode at its right end as Chinese
// systems showed it on their bottom line. It stands on row 24, below the program's 24 rows, and
// only in a window that has a 25th row.
#ifndef XJ_HOST_STATUS_ROW_H_
#define XJ_HOST_STATUS_ROW_H_

#include <string>
#include <string_view>

#include "platform/video.h"

namespace xj {

/// The rows that are the program's own (0 to 23): the smallest window that shows the program.
constexpr int kProgramRows = kScreenRows - 1;
/// The row the status stands on, in a window of 25 rows or more.
constexpr int kStatusRowIndex = kScreenRows - 1;
/// The columns at the right end of the status row that show the insert mode.
constexpr int kModeColumns = 6;
/// The columns left for the status text.
constexpr int kStatusTextColumns = kScreenCols - kModeColumns;

/// `head`, `middle` and `tail` in at most `columns` columns: when they do not fit, `middle` loses
/// characters from its middle, which "..." stands for, so that `head` and `tail` stay whole.
std::string FitMiddle(std::string_view head, std::string_view middle, std::string_view tail,
                      int columns);

/// The status text for a printer target, in at most `columns` columns.
std::string StatusRow(std::string_view printer_target, int columns);

/// The sign of the insert mode: 插入 while typing inserts, 改写 while it writes over.
std::string_view InsertModeSign(bool inserting);

/// Whether the cursor's shape says that typing inserts: the line editor shows its insert mode
/// as a block cursor, overwriting as a line.
bool CursorShowsInsert(CursorShape shape);

/// The whole status row as UTF-8 of exactly `kScreenCols` columns: `status` cut to
/// `kStatusTextColumns` and filled with blanks, then the insert mode's sign.
std::string StatusLine(std::string_view status, bool inserting);

}  // namespace xj

#endif  // XJ_HOST_STATUS_ROW_H_
