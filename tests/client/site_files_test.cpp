// Adding and renaming a site on a full disk or through a crash: the site store and the message
// files end whole and agree — the new site or name is there with its files, or nothing of it is —
// and nothing is left that no site owns, once start-up has repaired the data folder.
#include "client/site_files.h"
#include "client/site_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/announced_postings.h"
#include "client/arrivals.h"
#include "client/opml_sites.h"
#include "client/reception.h"
#include "client/run_origin.h"
#include "client/site_form.h"
#include "client/start_up_loading.h"
#include "core/globals.h"
#include "core/paths.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"
#include "support/crash_points.h"

namespace tdw::test {
namespace {

constexpr const char* kTemporaryName = "(サイト名未取得[0])";
constexpr int kPostings = 30;

// The data folder's files, and what the program holds in memory of them.
struct Snapshot {
  std::map<std::string, std::string> files;
  std::vector<SiteEntry> sites;
  std::vector<std::string> lines;
};

class SiteFilesTest : public SitesTest {
 protected:
  void SetUp() override {
    SitesTest::SetUp();
    AddSite("builtin", "builtin.example/");
    AddSite("ABC", "abc.example/info.txt");
    for (int p = 1; p <= kPostings; ++p) {
      AddRecord(1, LongPosting(p));
      NoteArrival(1, StoredMessage(LongPosting(p)));
    }
    // The record of what the site announced starts with its history.
    AnnouncedPostings(1).WasAnnounced(StoredMessage(LongPosting(1)));
    before_ = Take();
  }

  // Two blocks each, so that the history is more than a few bytes to copy.
  static PopupInfo LongPosting(int p) {
    PopupInfo posting =
        Posting("posting " + std::to_string(p), "2026/12/20 10:" + std::to_string(10 + p) + ":00");
    posting.Body = std::string(600, 'b') + "\r\n";
    return posting;
  }

  Snapshot Take() const {
    Snapshot snapshot{{}, SiteTable, platform.siteLines};
    for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
      if (!file.is_regular_file()) continue;
      snapshot.files[file.path().filename().string()] = ReadFileBytes(file.path().string());
    }
    return snapshot;
  }

  void Restore(const Snapshot& snapshot) {
    for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
      if (file.is_regular_file()) std::filesystem::remove(file.path());
    }
    for (const auto& [name, bytes] : snapshot.files) WriteFile("dat/" + name, bytes);
    SiteTable = snapshot.sites;
    platform.siteLines = snapshot.lines;
  }

  static std::vector<std::string> FileNames(const Snapshot& snapshot) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : snapshot.files) names.push_back(name);
    return names;
  }

  // The sites the site store holds, as start-up reads them.
  static std::vector<SiteEntry> StoredSites() {
    std::vector<SiteEntry> sites;
    for (int32_t k = 0;; ++k) {
      SiteEntry entry;
      const int16_t result = ReadSite(entry, k);
      if (result == -2) return sites;
      if (result == 0) sites.push_back(entry);
    }
  }

  // Every record of site s reads, and the postings are those of the fixture, oldest first.
  static void ExpectHistoryOf(int32_t site, int postings) {
    const int32_t count = EntryCount(MessageFileName(kMessageHeaderTemplate, site));
    ASSERT_EQ(count, postings);
    for (int32_t n = 0; n < count; ++n) {
      PopupInfo record;
      ASSERT_EQ(ReadMessage(record, n, site), 0);
      EXPECT_EQ(record.Subject, LongPosting(n + 1).Subject);
    }
  }

  // The message files of the sites in the site store, the stores themselves, nothing more but the
  // side files of those sites (and the sites' own settings, keyed by address, may stand beside
  // them).
  static void ExpectOnlyTheFilesOf(const std::vector<SiteEntry>& sites,
                                   std::vector<std::string> files) {
    std::erase(files, std::string(kSiteSettingsFile.fileName));
    std::vector<std::string> expected = {kSiteStoreHeader, kSiteStoreArchive};
    for (const SiteEntry& site : sites) {
      expected.push_back(MessageFilesFor(site.name).header);
      expected.push_back(MessageFilesFor(site.name).archive);
      for (const std::string& side : SideFilesFor(site.name)) std::erase(files, side);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected);
  }

  void ExpectFolderAgreesWithTheStore() const {
    const std::vector<SiteEntry> sites = StoredSites();
    ExpectOnlyTheFilesOf(sites, FileNames(Take()));
  }

  Snapshot before_;
};

SiteForm AddForm() {
  SiteForm form;
  form.addMode = true;
  form.address = "new.example/popup.txt";
  form.urlFollow = true;
  return form;
}

SiteForm RenameForm() {
  SiteForm form;
  form.name = "New";
  form.address = "abc.example/info.txt";
  form.urlFollow = true;
  return form;
}

TEST_F(SiteFilesTest, AddingOnAFullDiskCompletesOrLeavesNothing) {
  for (int call = 1;; ++call) {
    SCOPED_TRACE("ENOSPC at call " + std::to_string(call));
    Restore(before_);
    SiteForm form = AddForm();
    platform.ExpectAnyMessage(MessageStyle::kStop);
    InjectFileFault(FileOp::kAny, call, ENOSPC);
    const bool saved = SaveSiteEntry(form, 2);
    ClearFileFault();
    ExpectFolderAgreesWithTheStore();
    if (saved) {
      platform.ForgetExpectedMessages();
      ASSERT_EQ(SiteTable.size(), 3u);
      EXPECT_EQ(StoredSites().at(2), SiteTable[2]);
      EXPECT_EQ(SiteTable[2].name, kTemporaryName);
      EXPECT_TRUE(RebuildSiteLine(2));
      break;
    }
    EXPECT_EQ(SiteTable.size(), 2u) << "a row without a line would be polled unseen";
    EXPECT_EQ(StoredSites().size(), 2u);
    EXPECT_EQ(Take().files, before_.files);
  }
}

// The sites of a subscription list are added as the site dialog adds one: a full disk stops the
// import at the site it meets, and every site the store names has its history files.
TEST_F(SiteFilesTest, ImportingAListOnAFullDiskLeavesNoSiteWithoutItsFiles) {
  std::vector<OpmlFeed> feeds(2);
  feeds[0].title = "One";
  feeds[0].xmlUrl = "http://one.example/rss";
  feeds[1].xmlUrl = "http://two.example/rss";
  int calls = 0;
  SetFileCallHook([&calls](FileOp, const std::string&) { ++calls; });
  AddFeedSites(feeds);
  SetFileCallHook({});
  ASSERT_EQ(SiteTable.size(), 4u);
  EXPECT_EQ(SiteTable[2].name, "One");
  EXPECT_EQ(SiteTable[3].name, kTemporaryName);
  // Some calls may fail unseen (a probe whether a file is there): the sweep goes over every one.
  for (int call = 1; call <= calls; ++call) {
    SCOPED_TRACE("ENOSPC at call " + std::to_string(call));
    Restore(before_);
    InjectFileFault(FileOp::kAny, call, ENOSPC);
    try {
      AddFeedSites(feeds);
    } catch (const std::exception&) {
      // The sites before the one that failed stay added.
    }
    ClearFileFault();
    ExpectFolderAgreesWithTheStore();
    EXPECT_EQ(StoredSites(), SiteTable);
  }
}

// A record of new files that a failing call kept from being removed goes once the operation is
// over, not at the next start.
TEST_F(SiteFilesTest, AFailedAddOrRenameLeavesNoRecordOfNewFilesBehind) {
  struct Case {
    const char* name;
    SiteForm (*form)();
    int32_t site;
  } cases[] = {{"add", AddForm, 2}, {"rename", RenameForm, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restore(before_);
    int calls = 0;
    SetFileCallHook([&calls](FileOp, const std::string&) { ++calls; });
    SiteForm clean = c.form();
    ASSERT_TRUE(SaveSiteEntry(clean, c.site));
    SetFileCallHook({});
    for (int call = 1; call <= calls; ++call) {
      SCOPED_TRACE("ENOSPC at call " + std::to_string(call));
      Restore(before_);
      SiteForm form = c.form();
      platform.ExpectAnyMessage(MessageStyle::kStop);
      InjectFileFault(FileOp::kAny, call, ENOSPC);
      SaveSiteEntry(form, c.site);
      ClearFileFault();
      platform.ForgetExpectedMessages();
      for (const std::string& name : FileNames(Take()))
        EXPECT_FALSE(name.ends_with(".NEW")) << name;
      ExpectFolderAgreesWithTheStore();
    }
  }
}

TEST_F(SiteFilesTest, AddingCutShortByACrashIsDoneOrUndoneAtTheNextStart) {
  for (int call = 1;; ++call) {
    SCOPED_TRACE("crash before call " + std::to_string(call));
    Restore(before_);
    const CrashOutcome outcome = RunCrashingAt(call, [] {
      SiteForm form = AddForm();
      if (!SaveSiteEntry(form, 2)) throw std::runtime_error("not saved");
    });
    ASSERT_NE(outcome, CrashOutcome::kFailed);
    RepairDataFolder();
    ExpectFolderAgreesWithTheStore();
    const std::vector<SiteEntry> sites = StoredSites();
    ASSERT_TRUE(sites.size() == 2 || sites.size() == 3);
    if (sites.size() == 3) {
      EXPECT_EQ(sites[2].name, kTemporaryName);
    }
    if (outcome == CrashOutcome::kFinished) {
      EXPECT_EQ(sites.size(), 3u);
      break;
    }
  }
}

TEST_F(SiteFilesTest, RenameOnAFullDiskKeepsTheOldNameOrTakesTheNewWithTheWholeHistory) {
  for (int call = 1;; ++call) {
    SCOPED_TRACE("ENOSPC at call " + std::to_string(call));
    Restore(before_);
    SiteForm form = RenameForm();
    platform.ExpectAnyMessage(MessageStyle::kStop);
    InjectFileFault(FileOp::kAny, call, ENOSPC);
    const bool saved = SaveSiteEntry(form, 1);
    ClearFileFault();
    ExpectFolderAgreesWithTheStore();
    EXPECT_EQ(SiteTable[1].name, StoredSites().at(1).name);
    EXPECT_EQ(SiteTable[1].name, saved ? "New" : "ABC");
    ExpectHistoryOf(1, kPostings);
    if (saved) {
      platform.ForgetExpectedMessages();
      break;
    }
  }
}

// What a crash in a rename left is settled at the next start; after it the site is named as the
// site store says, its whole history under that name, and the next posting that announces the new
// name gives exactly that name, never a numbered one.
class InterruptedRenameTest : public SiteFilesTest {
 protected:
  void Sweep(const std::function<void()>& rename, int storedPostings) {
    for (int call = 1;; ++call) {
      SCOPED_TRACE("crash before call " + std::to_string(call));
      Restore(before_);
      const CrashOutcome outcome = RunCrashingAt(call, rename);
      ASSERT_NE(outcome, CrashOutcome::kFailed);
      RepairDataFolder();
      ExpectFolderAgreesWithTheStore();
      SiteTable = StoredSites();
      const std::string name = SiteTable.at(1).name;
      ASSERT_TRUE(name == "ABC" || name == "New") << name;
      const int32_t count = EntryCount(MessageFileName(kMessageHeaderTemplate, 1));
      ASSERT_TRUE(count == kPostings || count == storedPostings);
      ExpectHistoryOf(1, count);
      // The side files went wherever the history went.
      LoadArrivals(ArrivalFiles::kTidy);
      EXPECT_EQ(UnreadCount(1), count);
      EXPECT_TRUE(AnnouncedPostings(1).WasAnnounced(StoredMessage(LongPosting(1))));

      PopupInfo next = LongPosting(kPostings + 2);
      next.SiteName = "New";
      ASSERT_TRUE(StorePosting(1, next));
      EXPECT_EQ(SiteTable[1].name, "New");
      EXPECT_EQ(StoredSites().at(1).name, "New");
      ExpectFolderAgreesWithTheStore();
      if (outcome == CrashOutcome::kFinished) break;
    }
  }
};

TEST_F(InterruptedRenameTest, FromTheSiteDialog) {
  Sweep(
      [] {
        SiteForm form = RenameForm();
        if (!SaveSiteEntry(form, 1)) throw std::runtime_error("not saved");
      },
      kPostings);
}

TEST_F(InterruptedRenameTest, ByTheNameAPostingAnnounces) {
  Sweep(
      [this] {
        PopupInfo announcing = LongPosting(kPostings + 1);
        announcing.SiteName = "New";
        if (!StorePosting(1, announcing)) throw std::runtime_error("not stored");
      },
      kPostings + 1);
}

TEST_F(InterruptedRenameTest, InARunsReception) {
  Sweep(
      [] {
        PopupInfo announcing = LongPosting(kPostings + 1);
        announcing.SiteName = "New";
        CheckList list(1);
        list[0].address = "abc.example/info.txt";
        list[0].resultCount = 1;
        ReceiveResults(list, {announcing}, RunOrigin::kTimer);
      },
      kPostings + 1);
}

TEST_F(SiteFilesTest, StartTakesAwayTheNamesARunGaveThatNoSiteBears) {
  // A run stopped before its end: the files bear the new name beside the one the store gives.
  ASSERT_TRUE(LinkStoreFileNamed("MSGABC.HED", "MSGNew.HED"));
  ASSERT_TRUE(LinkStoreFileNamed("MSGABC.ARC", "MSGNew.ARC"));
  // A file no site bears that is no second name of a site's is not the start's to judge.
  WriteFile("dat/MSGKept.HED", "kept");
  RepairDataFolder();
  EXPECT_FALSE(FileExists(DataDir + "MSGNew.HED"));
  EXPECT_FALSE(FileExists(DataDir + "MSGNew.ARC"));
  EXPECT_TRUE(FileExists(DataDir + "MSGKept.HED"));
  SiteTable = StoredSites();
  ExpectHistoryOf(1, kPostings);

  // The end of the run stored the new name; the old names were not taken away yet.
  ASSERT_TRUE(LinkStoreFileNamed("MSGABC.HED", "MSGNew.HED"));
  ASSERT_TRUE(LinkStoreFileNamed("MSGABC.ARC", "MSGNew.ARC"));
  SiteTable[1].name = "New";
  WriteSite(SiteTable[1], 1);
  RepairDataFolder();
  EXPECT_FALSE(FileExists(DataDir + "MSGABC.HED"));
  EXPECT_FALSE(FileExists(DataDir + "MSGABC.ARC"));
  SiteTable = StoredSites();
  ExpectHistoryOf(1, kPostings);
}

TEST_F(SiteFilesTest, RenameWhoseCopiesWereWholeIsFinishedAtTheNextStart) {
  RecordNewSiteFiles("New", "ABC");
  CopyStoreFileNamed("MSGABC.HED", "MSGNew.HED");
  CopyStoreFileNamed("MSGABC.ARC", "MSGNew.ARC");
  RepairDataFolder();
  EXPECT_EQ(StoredSites().at(1).name, "New");
  ExpectFolderAgreesWithTheStore();
  SiteTable = StoredSites();
  ExpectHistoryOf(1, kPostings);
}

}  // namespace
}  // namespace tdw::test
