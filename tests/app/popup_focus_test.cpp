// Popups announce without interrupting: the program the user types in keeps the keyboard.
#include <gtest/gtest.h>

#include "desktop_test.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

using PopupFocusTest = DesktopTest;

// The user time of a window, which Qt keeps on a window of its own when the window manager
// supports that (_NET_WM_USER_TIME_WINDOW); what xprop prints for it.
std::string UserTime(const XSession& x, const std::string& window) {
  const std::string holder = x.Property(window, "_NET_WM_USER_TIME_WINDOW");
  const size_t at = holder.find("# ");
  return x.Property(at == std::string::npos ? window : holder.substr(at + 2), "_NET_WM_USER_TIME");
}

TEST_F(PopupFocusTest, APollsPopupsLeaveTheFocusWhereItWasAndTypedKeysDoNotReachThem) {
  StartFocusHolder();
  StartClient();
  const std::vector<std::string> popups = WaitForPopups(2);
  ASSERT_EQ(popups.size(), 2u) << ClientLog();
  EXPECT_EQ(x->ActiveWindow(), WindowNumber(holder));
  for (const std::string& popup : popups) {
    EXPECT_NE(x->Property(popup, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_UTILITY"),
              std::string::npos);
    EXPECT_EQ(UserTime(*x, popup), "_NET_WM_USER_TIME(CARDINAL) = 0\n");
  }

  // Space and Return used to dismiss a focused popup unseen.
  x->Run({"xdotool", "key", "a", "space", "Return"});
  EXPECT_TRUE(HolderPrinted("key A"));
  EXPECT_TRUE(HolderPrinted("key Space"));
  EXPECT_TRUE(HolderPrinted("key Return"));
  EXPECT_EQ(x->ViewableWindows(kPopupTitle).size(), 2u);
  EXPECT_EQ(x->ActiveWindow(), WindowNumber(holder));

  // Clicked, a popup has the keyboard: Esc closes it, and only it.
  x->Run({"xdotool", "mousemove", "--window", popups.front(), "250", "130", "click", "1"});
  ASSERT_TRUE(WaitForActive(popups.front()));
  x->Run({"xdotool", "key", "Escape"});
  EXPECT_TRUE(WaitUntil(
      [&] { return x->ViewableWindows(kPopupTitle) == std::vector<std::string>{popups.back()}; },
      seconds(20)));
}

}  // namespace
}  // namespace tdw::test
