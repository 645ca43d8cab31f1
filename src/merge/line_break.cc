// The line-break search (being written).
#include "merge/line_break.h"

namespace xj {

LineBreak FindLineBreak(uint8_t*, int last, int) { return LineBreak{last, last}; }

}  // namespace xj
