// A quiet time with the real client: the timer's poll while the active window fills the screen
// announces nothing; once the screen is given back, one summary comes.
#include <gtest/gtest.h>

#include <thread>

#include "core/app_error.h"
#include "desktop_test.h"
#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

using QuietTimeTest = DesktopTest;

// The entries of the shop's history; 0 while its files are not there.
int32_t StoredPostings() {
  try {
    return EntryCount(MessageFilesFor("お店").header);
  } catch (const AppError&) {
    return 0;
  }
}

TEST_F(QuietTimeTest, AFullScreenWindowHoldsThePollsPopupsAndOneSummaryComesAfter) {
  StartFocusHolder(true);
  ASSERT_NE(x->Property(holder, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"),
            std::string::npos);
  StartClient();
  ASSERT_TRUE(WaitUntil([] { return StoredPostings() == 2; }, kFirstPollWait)) << ClientLog();
  // The windows would have come with the postings.
  std::this_thread::sleep_for(seconds(3));
  EXPECT_TRUE(x->ViewableWindows(kPopupTitle).empty());

  x->Run({"xdotool", "key", "F11"});
  ASSERT_TRUE(HolderPrinted("full-screen off"));
  const std::vector<std::string> summary = WaitForPopups(1);
  EXPECT_EQ(summary.size(), 1u) << "one summary, not the postings' windows";
  EXPECT_EQ(x->ActiveWindow(), WindowNumber(holder));
}

}  // namespace
}  // namespace tdw::test
