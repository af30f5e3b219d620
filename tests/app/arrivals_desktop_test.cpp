// The real client polling while the user is away: its popup windows never pile up past a
// screenful across polls, the newest one's "ほかに N 件の新着" opens the arrivals window, and what
// arrived stays unread in the site's side file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/popup_cap.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "desktop_test.h"
#include "storage/message_store.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

using ArrivalsDesktopTest = DesktopTest;

// The shop's document of `count` postings, newest first, each dated a minute after the one before.
std::string ShopDocument(int count) {
  std::string text;
  for (int n = count; n >= 1; --n) {
    if (!text.empty()) text += "\x01\r\n";
    char date[32];
    std::snprintf(date, sizeof date, "2026/12/20 %02d:%02d:00", n / 60, n % 60);
    text +=
        "Subject:お知らせ" + std::to_string(n) + "\r\nUpdateDateTime:" + date + "\r\n\r\n本文\r\n";
  }
  return Cp932Encode(text);
}

// The newest window: the client made it last, and X gives a client's windows rising numbers.
std::string Newest(const std::vector<std::string>& windows) {
  return *std::max_element(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
    return WindowNumber(a) < WindowNumber(b);
  });
}

TEST_F(ArrivalsDesktopTest, PollsNeverOpenMoreThanAScreenfulAndTheNewestWindowOpensTheRest) {
  server.Serve("/popup.txt", HttpReply(200, ShopDocument(kPopupLimit + 2)));
  StartClient();
  const std::vector<std::string> popups = WaitForPopups(kPopupLimit);
  ASSERT_EQ(popups.size(), static_cast<size_t>(kPopupLimit)) << ClientLog();

  // Three more arrive while the screen is full; two polls later, no window has opened.
  server.Serve("/popup.txt", HttpReply(200, ShopDocument(kPopupLimit + 5)));
  const int asked = server.Hits("/popup.txt");
  ASSERT_TRUE(WaitForPolls(asked + 2)) << ClientLog();
  std::vector<std::string> open = x->ViewableWindows(kPopupTitle);
  std::sort(open.begin(), open.end());
  std::vector<std::string> before = popups;
  std::sort(before.begin(), before.end());
  EXPECT_EQ(open, before);

  // The line right of 履歴 (4980 twips across, 3060 down: 332 and 204 pixels) of the newest.
  x->Run({"xdotool", "mousemove", "--window", Newest(popups), "360", "216", "click", "1"});
  EXPECT_TRUE(x->WaitForViewableWindow("Tidewell Client - 新着一覧", seconds(20)).has_value())
      << ClientLog();

  // Every posting is unread, its arrival kept beside the history.
  const std::string state = ReadFileBytes(DataDir + SiteFileName(kUnreadStateTemplate, "お店"));
  EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), kPopupLimit + 5 + 1) << state;
  EXPECT_EQ(state.find("\nR "), std::string::npos) << state;
}

}  // namespace
}  // namespace tdw::test
