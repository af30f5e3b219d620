/*
 * Checks the version text and the tray icon record, whose tip is a fixed field of bytes.
 */
#include "core/globals.h"

#include <gtest/gtest.h>

namespace tdw {
namespace {

TEST(Globals, VersionTextRunsMinorAndRevisionTogether) { EXPECT_EQ(VersionText(), "1.14"); }

TEST(Globals, TrayIconDataTipHoldsProductAndVersion) {
  FillTrayIconData(7, 9);
  EXPECT_EQ(TrayIconData.size, 89u);
  EXPECT_EQ(TrayIconData.window, 7u);
  EXPECT_EQ(TrayIconData.iconId, 1u);
  EXPECT_EQ(TrayIconData.flags, 7u);
  EXPECT_EQ(TrayIconData.callbackMessage, 0x0200u);
  EXPECT_EQ(TrayIconData.icon, 9u);
  // The length is given so that the closing zero belongs to the string: 20 characters and the zero
  // make 21.
  const std::string expected("Tidewell Client 1.14\0", 21);
  EXPECT_EQ(std::string(TrayIconData.tip.begin(), TrayIconData.tip.begin() + 21), expected);
  // The unused rest of the field must be zero.
  for (size_t i = 21; i < TrayIconData.tip.size(); ++i) EXPECT_EQ(TrayIconData.tip[i], 0) << i;
}

}  // namespace
}  // namespace tdw
