// What a run stores arrives unread and stays so until the user has seen it, across restarts; it
// drops out once its history no longer holds it, and it goes wherever its site's history goes.
// On real stores, the reception of check runs as the program makes it.
#include "client/arrivals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/announced_postings.h"
#include "client/history_commands.h"
#include "client/history_damage.h"
#include "client/site_files.h"
#include "client/start_up_loading.h"
#include "core/digest.h"
#include "core/globals.h"
#include "reception_fixture.h"
#include "storage/message_store.h"
#include "storage/seen_postings_file.h"
#include "storage/unread_state_file.h"

namespace tdw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ArrivalsTest : public test::ReceptionTest {
 protected:
  // The subjects of the site's arrivals, the newest first, "*" before an unread one.
  static std::vector<std::string> Listed(int32_t site) {
    std::vector<std::string> subjects;
    for (const ArrivalPosting& p : ReadArrivalPostings(site)) {
      subjects.push_back((p.arrival.read ? "" : "*") + p.record.Subject);
    }
    return subjects;
  }

  // What the next start finds: every site's state read again from its file.
  static void Restart() {
    Arrivals.clear();
    LoadArrivals(ArrivalFiles::kTidy);
  }

  // Marks the postings with these subjects read, as the arrivals window does.
  static void MarkRead(int32_t site, const std::vector<std::string>& subjects) {
    std::vector<uint64_t> digests;
    for (const ArrivalPosting& p : ReadArrivalPostings(site)) {
      for (const std::string& subject : subjects) {
        if (p.record.Subject == subject) digests.push_back(p.arrival.digest);
      }
    }
    MarkArrivalsRead(SiteTable[static_cast<size_t>(site)].name, digests);
  }

  static std::string UnreadFile(const std::string& siteName) {
    return DataDir + "MSG" + siteName + ".UNR";
  }
};

TEST_F(ArrivalsTest, StoredPostingsArriveUnreadAndNoticesNever) {
  const int32_t a = AddSite("A", "a.example/");
  const int32_t b = AddSite("B", "b.example/");
  Receive(a, {Posting("a2", "2024/01/02 00:00:00"), Posting("a1", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);
  Receive(b, {Notice("Error Code: 500", "2024/01/03 00:00:00")}, RunOrigin::kTimer);
  Receive(b, {Posting("b1", "2024/01/04 00:00:00")}, RunOrigin::kTimer);
  Receive(a, {Posting("a2", "2024/01/02 00:00:00")}, RunOrigin::kTimer);  // nothing new

  EXPECT_EQ(UnreadCount(a), 2);
  EXPECT_EQ(UnreadCount(b), 1);
  EXPECT_EQ(UnreadTotal(), 3);
  std::vector<std::string> all;
  for (const ArrivalPosting& p : ReadAllArrivalPostings()) all.push_back(p.record.Subject);
  EXPECT_THAT(all, ElementsAre("b1", "a2", "a1")) << "the newest arrival first";
  EXPECT_THAT(platform.arrivalChanges, ::testing::Contains(a));

  Restart();
  EXPECT_EQ(UnreadCount(a), 2);
  EXPECT_THAT(Listed(b), ElementsAre("*b1"));
}

TEST_F(ArrivalsTest, WhatTheUserSawStaysReadAfterARestartAndTheOldestReadOnesGo) {
  const int32_t site = AddSite("A", "a.example/");
  Receive(site, {Posting("2", "2024/01/02 00:00:00"), Posting("1", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);
  MarkRead(site, {"1"});
  MarkArrivalsRead("A", {TextDigest("no such posting")});
  MarkArrivalsRead("no such site", {TextDigest("1")});
  EXPECT_THAT(Listed(site), ElementsAre("*2", "1"));
  Restart();
  EXPECT_THAT(Listed(site), ElementsAre("*2", "1"));

  // Read ones beyond the bound go, the oldest first; unread ones stay however many.
  std::vector<PopupInfo> more;
  for (size_t p = kReadArrivalsKept + 10; p >= 3; --p) {
    more.push_back(Posting(std::to_string(p), "2024/02/01 00:00:00"));
  }
  Receive(site, more, RunOrigin::kTimer);
  std::vector<std::string> every;
  for (size_t p = 3; p <= kReadArrivalsKept + 10; ++p) every.push_back(std::to_string(p));
  MarkRead(site, every);
  Restart();
  const std::vector<std::string> listed = Listed(site);
  EXPECT_EQ(listed.size(), kReadArrivalsKept + 1);
  EXPECT_EQ(listed.front(), std::to_string(kReadArrivalsKept + 10));
  EXPECT_EQ(listed.back(), "*2") << "still unread, it stays";
  EXPECT_EQ(ReadUnreadState("A").fileLines, static_cast<int32_t>(listed.size()))
      << "the start wrote the file anew with what is left";
}

TEST_F(ArrivalsTest, APostingLeavesTheStateWithItsHistoryWhateverRemovedIt) {
  const int32_t site = AddSite("A", "a.example/");
  Receive(site,
          {Posting("3", "2024/01/03 00:00:00"), Posting("2", "2024/01/02 00:00:00"),
           Posting("1", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);
  // The history window deletes the newest.
  const std::vector<HistoryLine> shown = ReadHistoryLines(site);
  ASSERT_EQ(DeleteHistoryLines(site, shown, {0}), HistoryDeletion::kDeleted);
  EXPECT_EQ(UnreadCount(site), 2) << "at once";
  // Another program removes the oldest: the next start finds it gone.
  DeleteMessage(0, site);
  Restart();
  EXPECT_THAT(Listed(site), ElementsAre("*2"));
  EXPECT_EQ(ReadUnreadState("A").fileLines, 1);

  ASSERT_EQ(DeleteAllHistory(site, ReadHistoryLines(site)), HistoryDeletion::kDeleted);
  EXPECT_EQ(UnreadTotal(), 0);
  Restart();
  EXPECT_FALSE(std::filesystem::exists(UnreadFile("A"))) << "nothing left to keep";
}

TEST_F(ArrivalsTest, ThePostingsGoWhereverTheirSitesHistoryGoes) {
  const int32_t site = AddSite("Old", "a.example/");
  Receive(site, {Posting("1", "2024/01/01 00:00:00")}, RunOrigin::kTimer);
  PopupInfo renaming = Posting("2", "2024/01/02 00:00:00");
  renaming.SiteName = "New";
  Receive(site, {renaming}, RunOrigin::kTimer);
  ASSERT_EQ(SiteTable[0].name, "New");
  EXPECT_THAT(Listed(site), ElementsAre("*2", "*1"));
  EXPECT_FALSE(std::filesystem::exists(UnreadFile("Old")));
  EXPECT_FALSE(std::filesystem::exists(DataDir + "MSGOld.IDS"));
  Restart();
  EXPECT_EQ(UnreadCount(site), 2);

  // A history found damaged is set aside with its side files; the site starts anew.
  std::filesystem::resize_file(DataDir + "MSGNew.HED", 3);
  platform.ExpectAnyMessage(MessageStyle::kStop);
  Receive(site, {Posting("3", "2024/01/03 00:00:00")}, RunOrigin::kTimer);
  EXPECT_TRUE(std::filesystem::exists(DataDir + "Damaged/1/MSGNew.UNR"));
  EXPECT_TRUE(std::filesystem::exists(DataDir + "Damaged/1/MSGNew.IDS"));
  EXPECT_EQ(UnreadCount(site), 0);
}

TEST_F(ArrivalsTest, SideFilesWithoutTheirHistoryAreRemovedAtTheStart) {
  AddSite("Kept", "a.example/");
  Receive(0, {Posting("1", "2024/01/01 00:00:00")}, RunOrigin::kTimer);
  // What a crash between a removal's deletions leaves: no site and no history of that name.
  AppendUnreadState("Gone", {{1, 1, false}});
  AppendSeenPostings("Gone", {1});
  RepairDataFolder();
  EXPECT_FALSE(std::filesystem::exists(UnreadFile("Gone")));
  EXPECT_FALSE(std::filesystem::exists(DataDir + "MSGGone.IDS"));
  EXPECT_TRUE(std::filesystem::exists(UnreadFile("Kept")));
  EXPECT_TRUE(std::filesystem::exists(DataDir + "MSGKept.IDS"));
}

TEST_F(ArrivalsTest, ReadMarksOutgrowingTheFileHaveItWrittenAnew) {
  const int32_t site = AddSite("A", "a.example/");
  Receive(site, {Posting("1", "2024/01/01 00:00:00")}, RunOrigin::kTimer);
  const uint64_t digest = ReadArrivalPostings(site).front().arrival.digest;
  for (int mark = 0; mark < 200; ++mark) {
    // Unread again by the same posting's arrival, then read: two lines each time.
    NoteArrival(site, ReadArrivalPostings(site).front().record);
    MarkArrivalsRead("A", {digest});
  }
  EXPECT_LE(ReadUnreadState("A").fileLines, 2 + 64 + 2);
  EXPECT_THAT(Listed(site), ElementsAre("1"));
}

TEST_F(ArrivalsTest, TheRecordOfAnnouncedPostingsKeepsWhatTheDocumentListsAndTheNewest) {
  const int32_t site = AddSite("A", "a.example/");
  // A record grown past its bound by a site that posts all the time.
  std::vector<uint64_t> old;
  for (uint64_t d = 1; d <= 2 * kAnnouncedPostingsKept + 50; ++d) old.push_back(d);
  AppendSeenPostings("A", old);
  const PopupInfo listed = StoredMessage(Posting("listed", "2024/01/01 00:00:00"));
  const uint64_t listedDigest =
      TextDigest(listed.Subject + '\0' + listed.UpdateDateTime + '\0' + listed.Body);
  // The document lists a posting the record knows from long ago, and a new one.
  std::vector<uint64_t> withListed = old;
  withListed.insert(withListed.begin(), listedDigest);
  ReplaceSeenPostings("A", withListed);
  Receive(site, {Posting("new", "2024/01/02 00:00:00"), Posting("listed", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);
  EXPECT_THAT(Subjects(site), ElementsAre("new")) << "known from the record, never stored again";

  const std::vector<uint64_t> kept = ReadSeenPostings("A").value();
  EXPECT_EQ(kept.size(), kAnnouncedPostingsKept + 2);
  EXPECT_EQ(kept.front(), listedDigest) << "what the document lists stays, wherever it stood";
  EXPECT_EQ(kept.at(1), old.size() - kAnnouncedPostingsKept + 1) << "then the newest others";
  AnnouncedPostings announced(site);
  EXPECT_TRUE(announced.WasAnnounced(listed));
}

}  // namespace
}  // namespace tdw
