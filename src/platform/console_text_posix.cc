// Standard output and error on POSIX hosts: a terminal takes UTF-8 as it is, so nothing changes.
#include "platform/console_text.h"

namespace xj {

class ConsoleText::Buffer {};

ConsoleText::ConsoleText() = default;

ConsoleText::~ConsoleText() = default;

}  // namespace xj
