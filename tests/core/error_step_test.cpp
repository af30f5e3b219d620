/*
 * Checks how a failure gets the text shown to the user. InStep runs a callable under a step's text
 * and gives that text to a failure that leaves it without one; OnFailure runs a cleanup and passes
 * the first failure on; RunUserCommand and ShowError turn a failure into a message. The text
 * travels in the AppError itself, so steps that have ended and failures that were dropped do not
 * change it.
 */
#include "core/error_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/messages.h"
#include "support/app_state_test.h"
#include "support/error_of.h"

namespace tdw {
namespace {

class ErrorStepTest : public test::AppStateTest {};

constexpr const char* kOperation = "サイトデータの入出力時に異常が発生しました。";

TEST_F(ErrorStepTest, TheInnermostStepOrTheFailureItselfNamesWhatFailed) {
  // The error crosses both steps on its way out. The inner one fills the empty text, and the outer
  // one leaves a text that is already there.
  const AppError inner = test::ErrorOf([] {
    InStep(kOperation, [] {
      InStep("TDWSITE.ARCへの書き込み時にエラーが発生しました。", [] { RaiseError(kErrDeviceIo); });
    });
  });
  EXPECT_EQ(inner.text, "TDWSITE.ARCへの書き込み時にエラーが発生しました。");
  EXPECT_EQ(inner.number, kErrDeviceIo);

  // Fail brings its own text together with kErrApplication, so the step around it replaces
  // neither.
  const AppError own = test::ErrorOf(
      [] { InStep(kOperation, [] { Fail("TDWSITE.HEDのデータが破損しています。"); }); });
  EXPECT_EQ(own.text, "TDWSITE.HEDのデータが破損しています。");
  EXPECT_EQ(own.number, kErrApplication);
}

// A failure dropped inside the step, the close after a whole write say, names nothing that follows.
TEST_F(ErrorStepTest, TheOuterStepNamesTheOperationOnceTheInnerOnesHaveEnded) {
  std::vector<std::string> order;
  const AppError error = test::ErrorOf([&] {
    InStep(kOperation, [&] {
      // InStep hands back what its callable returns, here 512, and the step is over before the
      // later failure.
      const int64_t size = InStep("TDWSITE.HEDが見つかりません。", [] { return int64_t{512}; });
      order.push_back("inner step gave " + std::to_string(size));
      InStep("TDWSITE.HEDが開けません。", [] {});
      try {
        InStep("TDWSITE.ARCが閉じられません。", [] { RaiseError(kErrDeviceIo); });
      } catch (const AppError&) {
        order.push_back("a dropped failure");
      }
      // The inner steps have ended by now, so the enclosing operation is the one left to name this
      // failure.
      RaiseError(kErrIndexOutOfRange);
    });
  });
  EXPECT_EQ(order, (std::vector<std::string>{"inner step gave 512", "a dropped failure"}));
  EXPECT_EQ(error.text, kOperation);
  EXPECT_EQ(error.number, kErrIndexOutOfRange);
}

TEST_F(ErrorStepTest, AFailureOutsideEveryStepHasNoTextWhateverStepsRanBefore) {
  // With no step around it the failure carries no text, so the general message appears with number
  // 57 and its description.
  platform.ExpectMessage("不明なエラーが発生しました。\r\n(57:デバイス I/O エラーです。)",
                         MessageStyle::kStop);
  EXPECT_FALSE(RunUserCommand([] {
    InStep("a.HEDが開けません。", [] {});
    RaiseError(kErrDeviceIo);
  }));
}

TEST_F(ErrorStepTest, AStandardLibraryFailureLeavesTheStepUnderItsNumberWithTheStepsText) {
  // Each callable throws a standard exception. One without a number of its own, such as
  // runtime_error, falls back to kErrApplication.
  struct Case {
    const char* name;
    void (*raise)();
    int number;
  } cases[] = {
      {"no memory", [] { throw std::bad_alloc(); }, kErrOutOfMemory},
      {"index", [] { throw std::out_of_range("row"); }, kErrIndexOutOfRange},
      {"overflow", [] { throw std::overflow_error("sum"); }, kErrOverflow},
      {"argument", [] { throw std::invalid_argument("port"); }, kErrInvalidArgument},
      {"any other", [] { throw std::runtime_error("iconv"); }, kErrApplication},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AppError error = test::ErrorOf([&] { InStep(kOperation, c.raise); });
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.description, ErrorDescription(c.number));
    EXPECT_EQ(error.text, kOperation);
    EXPECT_TRUE(error.fromLibrary);
  }
  EXPECT_FALSE(test::ErrorOf([] { InStep(kOperation, [] { Fail("x"); }); }).fromLibrary);
}

// A cleanup's steps, a probe that fails, another command in an event turn: none of them reaches
// the text of the failure being handled.
TEST_F(ErrorStepTest, AFailureKeepsItsTextWhateverRunsWhileItIsHandled) {
  // Listed in the order they come: the nested command reports its own failure first, then
  // ShowError reports the one caught here.
  platform.ExpectMessage("不明なエラーが発生しました。\r\n(57:デバイス I/O エラーです。)",
                         MessageStyle::kStop);
  platform.ExpectMessage("MSGa.HEDが削除できません。", MessageStyle::kStop);
  try {
    InStep("MSGa.HEDが削除できません。", [] { RaiseError(kErrPermissionDenied); });
  } catch (const AppError& failure) {
    InStep(kOperation, [] {});
    try {
      InStep("probe", [] { Fail("probe failed"); });
    } catch (const AppError&) {
    }
    EXPECT_FALSE(RunUserCommand([] { RaiseError(kErrDeviceIo); }));
    ShowError(failure);
  }
  EXPECT_TRUE(platform.AllMessagesShown());
}

TEST_F(ErrorStepTest, OnFailureCleansUpAndLetsTheFirstFailureGoOn) {
  std::vector<std::string> done;
  EXPECT_EQ(OnFailure([] { return 7; }, [&] { done.push_back("cleanup"); }), 7);
  EXPECT_TRUE(done.empty()) << "no cleanup after a success";

  const AppError error = test::ErrorOf([&] {
    // The cleanup fails as well, yet the text that arrives is the action's; the list shows that
    // the cleanup did run.
    OnFailure([] { Fail("MSGa.HE~が開けません。"); },
              [&] {
                done.push_back("cleanup");
                Fail("the cleanup's own failure");
              });
  });
  EXPECT_EQ(done, std::vector<std::string>{"cleanup"});
  EXPECT_EQ(error.text, "MSGa.HE~が開けません。");
}

}  // namespace
}  // namespace tdw
