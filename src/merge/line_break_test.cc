#include "merge/line_break.h"

#include <gtest/gtest.h>
