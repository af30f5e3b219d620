/*
 * Checks how messages and failures reach the user, through a test platform that holds the expected
 * messages and records sounds, open windows and the busy pointer. RunUserCommand is the outer
 * frame: it catches a failure, shows it and returns false.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app_error.h"
#include "core/globals.h"
#include "support/app_state_test.h"

namespace tdw {
namespace {

class MessagesTest : public test::AppStateTest {};

TEST_F(MessagesTest, ShowMessagePassesCaptionAndStyle) {
  platform.ExpectMessage("質問", MessageStyle::kYesNo, MessageAnswer::kYes);
  EXPECT_EQ(ShowMessage("質問", MessageStyle::kYesNo), MessageAnswer::kYes);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].caption, "TDW");
}

TEST_F(MessagesTest, ShowErrorShowsTheFailuresTextAndRestoresThePointer) {
  platform.ExpectMessage("/tmp/x.HEDが見つかりません。", MessageStyle::kStop);
  RunUserCommand([] {
    BusyPointerOn();
    // Two busy calls are left open here, so handling the failure has to end both and not just one
    // level.
    BusyPointerOn();
    Fail("/tmp/x.HEDが見つかりません。");
  });
  EXPECT_FALSE(platform.busy);
}

TEST_F(MessagesTest, ShowErrorWithoutContextShowsNumberAndDescription) {
  platform.ExpectMessage("不明なエラーが発生しました。\r\n(6:オーバーフローしました。)",
                         MessageStyle::kStop);
  RunUserCommand([] { RaiseError(kErrOverflow); });
}

TEST_F(MessagesTest, AFailureWithoutTextShowsNothingOfAnEarlierCommandsFailure) {
  platform.ExpectMessage("前のコマンドの文", MessageStyle::kStop);
  EXPECT_FALSE(RunUserCommand([] { Fail("前のコマンドの文"); }));
  platform.ExpectMessage("不明なエラーが発生しました。\r\n(9:インデックスが有効範囲にありません。)",
                         MessageStyle::kStop);
  // The standard exception arrives as number 9 without a text, so the general message must appear
  // and not the first command's sentence.
  const bool ok = RunUserCommand([] { throw std::out_of_range("row"); });
  EXPECT_FALSE(ok);
}

TEST_F(MessagesTest, ArrivalSoundNeedsTheFlagAndAnExistingFile) {
  const std::string wav = WriteFile("a.wav", "RIFF");
  // The flag and the file are both needed, and a directory, the bare root, does not count as a
  // file.
  struct Case {
    bool flag;
    std::string file;
    bool plays;
  } cases[] = {{true, wav, true},
               {false, wav, false},
               {true, root + "gone.wav", false},
               {true, root, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + (c.flag ? " sound on" : " sound off"));
    // The list would grow from case to case, so it is emptied to count this case's sound alone.
    platform.soundsPlayed.clear();
    Options.useWav = c.flag;
    Options.wavFile = c.file;
    PlayArrivalSound();
    EXPECT_EQ(platform.soundsPlayed.size(), c.plays ? 1u : 0u);
  }
}

TEST_F(MessagesTest, IsFormOpenAsksThePlatform) {
  platform.openWindows.insert(42);
  EXPECT_TRUE(IsFormOpen(42));
  EXPECT_FALSE(IsFormOpen(43));
}

}  // namespace
}  // namespace tdw
