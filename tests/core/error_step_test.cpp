#include "core/error_step.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "support/app_state_test.h"

namespace tdw {
namespace {

class ErrorStepTest : public test::AppStateTest {};

TEST_F(ErrorStepTest, AStepNamesItselfWhileItRunsAndLeavesNothingBehind) {
  ErrorContext = "text an earlier failure left";
  {
    ErrorStep step("a.HEDが開けません。");
    EXPECT_EQ(ErrorContext, "a.HEDが開けません。");
    step.Then("a.HEDが閉じられません。");
    EXPECT_EQ(ErrorContext, "a.HEDが閉じられません。");
  }
  EXPECT_EQ(ErrorContext, "");
}

TEST_F(ErrorStepTest, TheOuterStepNamesTheOperationAgainOnceTheInnerOneHasEnded) {
  {
    const ErrorStep outer("サイトデータの入出力時に異常が発生しました。");
    {
      const ErrorStep inner("TDWSITE.HEDが開けません。");
      EXPECT_EQ(ErrorContext, "TDWSITE.HEDが開けません。");
    }
    EXPECT_EQ(ErrorContext, "サイトデータの入出力時に異常が発生しました。");
  }
  EXPECT_EQ(ErrorContext, "");
}

TEST_F(ErrorStepTest, AnExceptionLeavesTheTextOfTheStepThatFailedForShowError) {
  platform.ExpectMessage("TDWSITE.ARCへの書き込み時にエラーが発生しました。", MessageStyle::kStop);
  EXPECT_FALSE(RunUserCommand([] {
    const ErrorStep outer("サイトデータの入出力時に異常が発生しました。");
    const ErrorStep inner("TDWSITE.ARCへの書き込み時にエラーが発生しました。");
    RaiseError(kErrDeviceIo);
  }));
  EXPECT_EQ(ErrorContext, "TDWSITE.ARCへの書き込み時にエラーが発生しました。");
}

TEST_F(ErrorStepTest, AStepTakenWhileAFailureIsHandledEndsLikeAnyOther) {
  try {
    const ErrorStep failing("first");
    throw std::runtime_error("x");
  } catch (...) {
    EXPECT_EQ(ErrorContext, "first");
    { const ErrorStep probe("second"); }
    EXPECT_EQ(ErrorContext, "") << "the handler's own step ended normally";
  }
}

TEST_F(ErrorStepTest, TheSaverBringsBackTheFailuresTextWhateverRanMeanwhile) {
  ErrorContext = "MSGa.HEDが削除できません。";
  {
    const ErrorContextSaver saver;
    { const ErrorStep probe("サイトデータの入出力時に異常が発生しました。"); }
    EXPECT_EQ(ErrorContext, "");
    try {
      Fail("probe failed");
    } catch (const AppError&) {
    }
  }
  EXPECT_EQ(ErrorContext, "MSGa.HEDが削除できません。");
}

}  // namespace
}  // namespace tdw
