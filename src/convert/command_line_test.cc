#include "convert/command_line.h"

#include <gtest/gtest.h>

namespace xj {
namespace {}  // namespace
}  // namespace xj
