// The status row.
#include "host/status_row.h"

#include "host/text_columns.h"

namespace xj {

namespace {

constexpr std::string_view kEllipsis = "...";

}  // namespace

std::string FitMiddle(std::string_view head, std::string_view middle, std::string_view tail,
                      int columns) {
  std::string row(head);
  const int room = columns - TextColumns(head) - TextColumns(tail);
  if (TextColumns(middle) <= room) {
    row += middle;
  } else if (room > static_cast<int>(kEllipsis.size())) {
    // With 8 columns of room for "abcdefghi", kept is 5: the left side gets 3 and the right 2,
    // giving "abc...hi".
    const int kept = room - static_cast<int>(kEllipsis.size());
    row += LeadingColumns(middle, kept - kept / 2);
    row += kEllipsis;
    row += TrailingColumns(middle, kept / 2);
  } else if (room >= 0) {
    // Room of 1 leaves "."; negative room adds nothing, and head and tail then run past columns.
    row += LeadingColumns(kEllipsis, room);
  }
  row += tail;
  return row;
}

std::string StatusRow(std::string_view printer_target, int columns) {
  // The fixed texts take 21 and 12 columns, so in 80 a target of up to 47 stays whole.
  return FitMiddle(" 信件处理 | printer: ", printer_target, " | F1 leaves", columns);
}

std::string_view InsertModeSign(bool inserting) { return inserting ? "插入" : "改写"; }

bool CursorShowsInsert(CursorShape shape) { return IsBlockCursor(shape); }

std::string StatusLine(std::string_view status, bool inserting) {
  std::string line(LeadingColumns(status, kStatusTextColumns));
  const std::string_view sign = InsertModeSign(inserting);
  // The sign stands one blank from the right edge.
  const int blanks = kScreenCols - TextColumns(line) - TextColumns(sign) - 1;
  // The sign takes 4 columns and the text leaves kModeColumns (6) free, so blanks is at least 1
  // and the cast cannot wrap.
  line.append(static_cast<size_t>(blanks), ' ');
  line += sign;
  line.push_back(' ');
  return line;
}

}  // namespace xj
