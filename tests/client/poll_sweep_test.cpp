// The write-point sweep of a poll that writes multi-block postings over notices, renames a site and
// follows an address, over a few sites: at every write point, killed there or meeting a full disk
// from there on, nothing is damaged or lost, and the next poll stores the rest once.
// bench/crash_sweep runs the same sweep over more sites and prints its figures.
#include "poll_sweep.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tdw::test {
namespace {

constexpr int kSites = 3;

std::string TemporaryRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-sweep-XXXXXX").string();
  return std::string(mkdtemp(pattern.data())) + "/";
}

void ExpectWhole(const PointResult& result) {
  EXPECT_EQ(result.damagedStores, 0);
  EXPECT_EQ(result.lostPostings, 0);
  EXPECT_EQ(result.missingPostings, 0);
  EXPECT_EQ(result.duplicatePostings, 0);
  EXPECT_EQ(result.strayFiles, 0);
  EXPECT_EQ(result.unreadMismatches, 0);
  for (const std::string& fault : result.faults) ADD_FAILURE() << fault;
}

class PollSweepTest : public ::testing::TestWithParam<SweepFault> {};

TEST_P(PollSweepTest, NothingIsDamagedOrLostAtAnyWritePoint) {
  PollSweep sweep(TDW_POLL_CHILD, TemporaryRoot(), kSites);
  const int points = sweep.WritePoints();
  for (int point = 1; point <= points; ++point) {
    SCOPED_TRACE("write point " + std::to_string(point) + " of " + std::to_string(points));
    const PointResult result = sweep.RunAt(point, GetParam());
    EXPECT_TRUE(result.interrupted);
    ExpectWhole(result);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, PollSweepTest,
                         ::testing::Values(SweepFault::kKill, SweepFault::kFullDisk),
                         [](const ::testing::TestParamInfo<SweepFault>& info) {
                           return info.param == SweepFault::kKill ? "Killed" : "FullDisk";
                         });

}  // namespace
}  // namespace tdw::test
