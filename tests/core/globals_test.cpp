/*
 * Pins the version text to one exact string, which has to change with the version.
 */
#include "core/globals.h"

#include <gtest/gtest.h>

namespace tdw {
namespace {

TEST(Globals, VersionTextRunsMinorAndRevisionTogether) { EXPECT_EQ(VersionText(), "1.14"); }

}  // namespace
}  // namespace tdw
