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
    const int kept = room - static_cast<int>(kEllipsis.size());
    row += LeadingColumns(middle, kept - kept / 2);
    row += kEllipsis;
    row += TrailingColumns(middle, kept / 2);
  } else if (room >= 0) {
    row += LeadingColumns(kEllipsis, room);
  }
  row += tail;
  return row;
}

std::string StatusRow(std::string_view printer_target, int columns) {
  return FitMiddle(" 信件处理 | printer: ", printer_target, " | F1 leaves", columns);
}

}  // namespace xj
