// The run driver: steps with the event loop turning between them, never inside one; a step that
// waits sleeps until its thread wakes the driver, never spinning; the transfers of a run and the
// end of its store session as such steps, with commands running in the turns.
#include "client/run_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/fetch_step.h"
#include "client/history_commands.h"
#include "client/reception.h"
#include "core/globals.h"
#include "core/quiet_platform.h"
#include "net/transfer_settings.h"
#include "reception_fixture.h"
#include "storage/store_session.h"
#include "support/held_sync.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

using test::CannedReply;
using test::HttpReply;
using test::LoopbackHttpServer;
using test::ReplyEnd;
using ::testing::ElementsAre;

// Steps that answer as scripted, each noting itself, and the fake's turns noted beside them.
class ScriptedSteps : public RunSteps {
 public:
  // The events list is held by reference because the test's onDoEvents hook writes into the same
  // vector, so steps and turns stand there in the order they happened; the vector must outlive the
  // run.
  ScriptedSteps(std::vector<StepResult> script, std::vector<std::string>& events)
      : script_(std::move(script)), events_(events) {}
  StepResult Step() override {
    events_.push_back("step " + std::to_string(next_ + 1));
    // at() throws std::out_of_range when a step beyond the script is asked for, so a driver that
    // went on after kDone would fail the test instead of reading past the vector.
    return script_.at(next_++);
  }

 private:
  std::vector<StepResult> script_;
  size_t next_ = 0;
  std::vector<std::string>& events_;
};

// A desktop without events that counts the driver's waits.
class CountingPlatform : public QuietPlatform {
 public:
  // Counts before handing over to the base class, so a wait still in progress is already included.
  void WaitForEvents() override {
    ++waits;
    QuietPlatform::WaitForEvents();
  }
  std::atomic<int> waits = 0;
};

class RunDriverTest : public test::ReceptionTest {
 protected:
  // One test raises the stall timeout through SetTransferSettings; putting the built settings back
  // here keeps that from reaching the next test, even when an assertion ended the test early.
  void TearDown() override {
    SetTransferSettings(BuiltTransferSettings());
    ReceptionTest::TearDown();
  }
  // The path goes in without its leading slash: a request for "slow" is answered by what the
  // server serves as "/slow".
  static HttpRequest RequestTo(const LoopbackHttpServer& server, const std::string& path) {
    HttpRequest request;
    request.host = server.host();
    request.path = path;
    request.agent = "test";
    return request;
  }
};

TEST_F(RunDriverTest, TheEventLoopTurnsBetweenStepsNeverInsideOne) {
  std::vector<std::string> events;
  platform.onDoEvents = [&] { events.emplace_back("turn"); };
  // The waiting step's thread is its own turn: the fake wakes itself after a few milliseconds.
  ScriptedSteps run({StepResult::kNext, StepResult::kWait, StepResult::kNext, StepResult::kDone},
                    events);
  Drive(run);
  // Four steps give three turns: kNext and kWait are both followed by one, kDone by none.
  EXPECT_THAT(events, ElementsAre("step 1", "turn", "step 2", "turn", "step 3", "turn", "step 4"));

  events.clear();
  int turns = 0;
  platform.onDoEvents = [&] {
    // The second turn comes after step 2, so the exception has to leave Drive before the scripted
    // third step. This hook notes no turns, which is why the list holds steps alone.
    if (++turns == 2) throw std::runtime_error("a window event failed");
  };
  ScriptedSteps failing({StepResult::kNext, StepResult::kNext, StepResult::kDone}, events);
  EXPECT_THROW(Drive(failing), std::runtime_error);
  EXPECT_THAT(events, ElementsAre("step 1", "step 2")) << "no step after the failed turn";
}

TEST_F(RunDriverTest, AWaitingStepSleepsUntilItsThreadWakesTheDriver) {
  CountingPlatform quiet;
  InstallPlatform(&quiet);
  std::atomic<bool> finished = false;
  std::thread other;
  struct Waiting : RunSteps {
    std::function<StepResult()> step;
    StepResult Step() override { return step(); }
  } run;
  // The step is called again after the wake-up; the flag keeps that second call from starting
  // another thread over one that has not been joined.
  bool started = false;
  run.step = [&] {
    if (!started) {
      started = true;
      other = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The flag is set before the wake-up. In the other order the driver could wake, find the
        // step still waiting and go back to sleep with no further wake-up to come.
        finished = true;
        quiet.WakeUp();
      });
    }
    return finished ? StepResult::kDone : StepResult::kWait;
  };
  Drive(run);
  // The thread uses quiet and finished, both locals, and destroying a std::thread that is still
  // joinable ends the process, so it is joined before anything goes out of scope.
  other.join();
  // The fixture's platform returns before the local one is destroyed, so no pointer to a dead
  // object stays installed.
  InstallPlatform(&platform);
  EXPECT_EQ(quiet.waits, 1) << "one sleep, not a turn every few milliseconds";
}

TEST_F(RunDriverTest, WindowEventsRunWhileResponsesAreAwaited) {
  LoopbackHttpServer server;
  server.Serve("/slow", CannedReply{HttpReply(200, "late"), std::chrono::milliseconds(300)});
  int callsWhileWaiting = 0;
  platform.onDoEvents = [&] {
    // Turns count only from the moment the request has reached the server, so those taken while
    // connecting do not help the test pass.
    if (server.Hits("/slow") == 1) ++callsWhileWaiting;
  };
  EXPECT_EQ(FetchAll({RequestTo(server, "slow")}).front().body, "late");
  EXPECT_GT(callsWhileWaiting, 1);
  EXPECT_TRUE(FetchAll({}).empty());
}

TEST_F(RunDriverTest, TransfersInFlightWakeTheDriverOnlyAsTheyEnd) {
  CountingPlatform quiet;
  InstallPlatform(&quiet);
  LoopbackHttpServer server;
  // The delays differ so that the two transfers end apart, at about 200 and 400 ms. That allows
  // two waits, or one if both ends are seen together.
  server.Serve("/a", CannedReply{HttpReply(200, "a"), std::chrono::milliseconds(200)});
  server.Serve("/b", CannedReply{HttpReply(200, "b"), std::chrono::milliseconds(400)});
  const std::vector<HttpResponse> responses =
      FetchAll({RequestTo(server, "a"), RequestTo(server, "b")});
  InstallPlatform(&platform);
  EXPECT_EQ(responses[0].body, "a");
  EXPECT_EQ(responses[1].body, "b");
  EXPECT_GE(quiet.waits, 1);
  EXPECT_LE(quiet.waits, 2) << "a wait for each transfer's end at most";
}

TEST_F(RunDriverTest, AnErrorInATurnAbandonsEveryTransfer) {
  TransferSettings settings = BuiltTransferSettings();
  // With a minute allowed for a stall, the timeout cannot end the transfers before the fifth turn
  // throws.
  settings.stallTimeoutSeconds = 60;
  SetTransferSettings(settings);
  LoopbackHttpServer server;
  server.Serve("/stall", CannedReply{HttpReply(200, "never"), {}, 0, ReplyEnd::kStall});
  int turns = 0;
  platform.onDoEvents = [&] {
    if (++turns == 5) throw std::runtime_error("window event failed");
  };
  EXPECT_THROW(FetchAll({RequestTo(server, "stall"), RequestTo(server, "stall")}),
               std::runtime_error);
  // Still 5 after the throw: abandoning the transfers takes no further turns.
  EXPECT_EQ(turns, 5);
}

TEST_F(RunDriverTest, ReceptionTakesTurnsWhileItsSessionsSyncWaitsAndCommandsRunInThem) {
  const int32_t site = AddSite("A", "a.example/info.txt");
  Receive(site, {Posting("一", "2024/01/01 00:00:00")}, RunOrigin::kTimer);
  CheckList list(1);
  list[0].address = "a.example/info.txt";
  list[0].resultCount = 1;
  const ResultList results = {Posting("二", "2024/01/02 00:00:00")};
  // Created after the first Receive, so the hold concerns the session of ReceiveResults below and
  // not the one that stored the older posting.
  test::HeldSync held;
  std::optional<HistoryDeletion> deletion;
  platform.onDoEvents = [&] {
    // Turns taken inside the store session are passed over, and once deletion has a value the work
    // is not repeated.
    if (InStoreSession() || deletion) return;
    // The session has ended and its sync is held: a history window deletes the older posting.
    const std::vector<HistoryLine> shown = ReadHistoryLines(site);
    // The last line shown is the older posting: with two lines the index is 1, and the newer one
    // at index 0 stays.
    deletion = DeleteHistoryLines(site, shown, {shown.size() - 1});
    // Releasing from within a turn is the point of the test: if the reception blocked the event
    // loop during its sync, this line would not be reached in time.
    held.Release();
  };

  const ReceptionOutcome outcome = ReceiveResults(list, results, RunOrigin::kTimer);

  EXPECT_TRUE(held.ReleasedInTime()) << "the sync waited for a turn that never came";
  EXPECT_EQ(deletion, HistoryDeletion::kDeleted);
  EXPECT_TRUE(outcome.failedRows.empty());
  EXPECT_THAT(HistoryHeaderLines(site), ElementsAre("2024/01/02 00:00:00   二"));
}

}  // namespace
}  // namespace tdw
