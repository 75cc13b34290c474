#include <gtest/gtest.h>
#include "core/Version.h"
TEST(Smoke, Version) { EXPECT_STREQ(vedaris::kProgramVersion, L"1.15.1"); }
