// One site's failure during reception is its own: the other sites of the run are served, the user
// is told once, and a damaged history is set aside for a new one.
#include "client/history_damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/reception.h"
#include "client/start_up_loading.h"
#include "core/globals.h"
#include "reception_fixture.h"
#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_image.h"

namespace tdw {
namespace {

using ::testing::ElementsAre;

// The tests damage or block the files of site a, let a check bring a posting for a and one for b,
// and compare popups, files and messages. An expected message is queued on the platform before the
// run that shows it.
class HistoryDamageTest : public test::ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    // With popups on, platform.popups shows which site's postings got through a run.
    Options.popupDialog = true;
    AddSites();
  }

  // Sites a and b; a's history holds one posting.
  void AddSites() {
    // No built-in site is added here, so a and b are rows 0 and 1 of SiteTable, as ReceiveBoth
    // expects.
    a = AddSite("a", "a.example/info.txt");
    b = AddSite("b", "b.example/info.txt");
    Receive(a, {Posting("a1", "2024/01/01 00:00:00")}, RunOrigin::kTimer);
    // Storing a1 showed a popup of its own. Dropping it leaves just the popups of the run under
    // test; a1 still counts as unread.
    platform.popups.clear();
  }
  void TearDown() override {
    // An injected fault is not part of the fixture object. It is cleared first, so that one that
    // never fired cannot hit the clean-up or a later test.
    ClearFileFault();
    ReceptionTest::TearDown();
  }

  // One timer run in which a and b each bring one new posting.
  void ReceiveBoth() {
    // Both rows cut their share from one list of results: row 0 takes a2 at index 0, row 1 takes
    // one result from index 1, which is b1.
    CheckList list(2);
    list[0].address = SiteTable[0].address;
    list[0].resultCount = 1;
    list[1].address = SiteTable[1].address;
    list[1].firstResult = 1;
    list[1].resultCount = 1;
    ProcessResults(list,
                   {Posting("a2", "2024/01/02 00:00:00"), Posting("b1", "2024/01/02 00:00:00")},
                   RunOrigin::kTimer);
  }

  // What the user is told of site `name` whose history went to Damaged/<k>/ after `error`.
  static std::string SetAside(const std::string& error, const std::string& name, int k) {
    return error + "\r\nサイト「" + name + "」の履歴ファイルを " + DataDir + "Damaged/" +
           std::to_string(k) + "/ に移し、新しい履歴を始めました。";
  }

  // Replaces a file of the data folder.
  static void Put(const std::string& name, const std::string& bytes) {
    // Empty bytes leave a file of length zero, which is a different case from a missing file.
    std::ofstream(DataDir + name, std::ios::binary | std::ios::trunc) << bytes;
  }

  // The bytes of a's two message files; a missing file is left out.
  std::map<std::string, std::string> FilesOfA(const std::string& folder) const {
    std::map<std::string, std::string> files;
    for (const char* name : {"MSGa.HED", "MSGa.ARC"}) {
      // Leaving a missing file out, instead of storing empty bytes for it, keeps "missing" and
      // "zero bytes" apart when two maps are compared.
      if (std::filesystem::exists(folder + name)) files[name] = ReadFileBytes(folder + name);
    }
    return files;
  }

  std::vector<std::string> PopupSubjects() const {
    std::vector<std::string> subjects;
    subjects.reserve(platform.popups.size());
    for (const test::ShownPopup& p : platform.popups) subjects.push_back(p.record.Subject);
    return subjects;
  }

  int32_t a = 0;
  int32_t b = 0;
};

TEST_F(HistoryDamageTest, DamagedHistoryIsSetAsideAndTheOtherSitesAreServed) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string error;  // the row's own message, after DataDir when it names a file
  };
  // Two rows share this text. An entry that points past the end sits in MSGa.HED, yet the message
  // names the archive, where the read fails.
  const std::string arcDamaged = "MSGa.ARCのデータが破損しています。";
  const std::vector<Case> cases = {
      {"archive cut inside its only block",
       [] { std::filesystem::resize_file(DataDir + "MSGa.ARC", 512 + 300); }, arcDamaged},
      {"entry pointing past the archive",
       [] { Put("MSGa.HED", test::HeaderImage() + test::EntryImage(0, 99999)); }, arcDamaged},
      {"a record that is no message",
       [] { Put("MSGa.ARC", test::HeaderImage() + test::BlockImage("garbage", 0)); },
       "ポップアップ情報の入出力時に異常が発生しました。"},
      {"header of zero bytes", [] { Put("MSGa.HED", ""); }, "MSGa.HEDのデータが破損しています。"},
      {"archive missing", [] { std::filesystem::remove(DataDir + "MSGa.ARC"); },
       "MSGa.ARCが見つかりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new data folder for each row makes the numbering start over, so each row can expect
    // Damaged/1/. The sites and a1 have to be created again in it.
    FreshDataDir(c.name);
    AddSites();
    c.damage();
    // Taken after the damage and before the run, to prove that the files are moved unchanged. In
    // the row with the missing archive the map holds MSGa.HED alone.
    const std::map<std::string, std::string> damaged = FilesOfA(DataDir);
    const std::string folder = DataDir + "Damaged/1/";
    // Tests whether the text starts with "MSG". Such a message names a file and gets the folder in
    // front; the one about the popup record names none and stays as it is.
    const std::string error = c.error.rfind("MSG", 0) == 0 ? DataDir + c.error : c.error;
    platform.ExpectMessage(SetAside(error, "a", 1), MessageStyle::kStop);
    ReceiveBoth();
    EXPECT_THAT(PopupSubjects(), ElementsAre("b1")) << "the site after the damaged one is served";
    EXPECT_EQ(FilesOfA(folder), damaged) << "the damaged files are kept as they were";
    // The posting a2 that met the damage is not put into the new history in the same run. It comes
    // in with the next check below.
    EXPECT_EQ(Subjects(a).size(), 0u) << "a new, empty history";
    EXPECT_EQ(ReadFileBytes(DataDir + "MSGa.HED"), test::HeaderImage());

    // The next run fills the new history and says nothing more.
    Receive(a, {Posting("a2", "2024/01/02 00:00:00")}, RunOrigin::kTimer);
    EXPECT_THAT(Subjects(a), ElementsAre("a2"));
    // b1 from the first run and a2 from the second; the failed attempt at a2 showed nothing.
    EXPECT_EQ(platform.popups.size(), 2u);
  }
}

TEST_F(HistoryDamageTest, AHistoryFoundDamagedAtStartUpIsSetAsideThenAndToldOnce) {
  Put("MSGa.HED", test::HeaderImage() + test::EntryImage(0, 99999));
  const std::map<std::string, std::string> damaged = FilesOfA(DataDir);
  platform.ExpectMessage(SetAside(DataDir + "MSGa.ARCのデータが破損しています。", "a", 1),
                         MessageStyle::kStop);
  // Loading already replaces the damaged history. The check that follows finds a sound, empty one,
  // so here a2 is stored and shown at once, unlike when the check itself meets the damage.
  LoadSites();
  EXPECT_EQ(FilesOfA(DataDir + "Damaged/1/"), damaged);
  ReceiveBoth();
  EXPECT_THAT(PopupSubjects(), ElementsAre("a2", "b1")) << "the first check says nothing more";
  EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(HistoryDamageTest, HistoryWithoutFilesStartsAnewWithNothingToSetAside) {
  std::filesystem::remove(DataDir + "MSGa.HED");
  std::filesystem::remove(DataDir + "MSGa.ARC");
  // With no file to move, the message names no folder and no Damaged folder is created. The site
  // still gets a new history.
  platform.ExpectMessage(
      DataDir + "MSGa.HEDが見つかりません。\r\nサイト「a」の新しい履歴を始めました。",
      MessageStyle::kStop);
  ReceiveBoth();
  EXPECT_THAT(PopupSubjects(), ElementsAre("b1"));
  EXPECT_FALSE(std::filesystem::exists(DataDir + "Damaged"));
  EXPECT_TRUE(History(a).empty());
}

TEST_F(HistoryDamageTest, AHistoryDamagedAgainGoesToAFolderOfItsOwn) {
  // Number 1 is taken by an earlier damage, so this one must go to 2 and leave the older files
  // untouched.
  std::filesystem::create_directories(DataDir + "Damaged/1");
  Put("Damaged/1/MSGa.HED", "earlier");
  Put("MSGa.HED", "");
  platform.ExpectMessage(SetAside(DataDir + "MSGa.HEDのデータが破損しています。", "a", 2),
                         MessageStyle::kStop);
  ReceiveBoth();
  EXPECT_EQ(ReadFileBytes(DataDir + "Damaged/1/MSGa.HED"), "earlier");
  EXPECT_EQ(ReadFileBytes(DataDir + "Damaged/2/MSGa.HED"), "");
}

TEST_F(HistoryDamageTest, SystemFailureFailsTheSiteAloneAndKeepsItsHistory) {
  const std::map<std::string, std::string> before = FilesOfA(DataDir);
  // The first write of a's posting.
  InjectFileFault(FileOp::kWrite, 1, ENOSPC, DataDir + "MSGa.ARC");
  // A full disk says nothing about the history itself, so the message ends after the write error,
  // without a sentence about a new history.
  platform.ExpectMessage(DataDir + "MSGa.ARCへの書き込み時にエラーが発生しました。",
                         MessageStyle::kStop);
  ReceiveBoth();
  EXPECT_THAT(PopupSubjects(), ElementsAre("b1"));
  // The files match byte for byte, so the failed write left no half-stored posting behind.
  EXPECT_EQ(FilesOfA(DataDir), before) << "a history the system failed to write is no damage";
  EXPECT_FALSE(std::filesystem::exists(DataDir + "Damaged"));
  // The one unread posting is a1 from the set-up.
  EXPECT_EQ(UnreadCount(a), 1) << "what could not be stored never arrived";

  // Once there is room again, the next run stores what the failed one could not.
  Receive(a, {Posting("a2", "2024/01/02 00:00:00")}, RunOrigin::kTimer);
  // a2 appears once, stored by this run.
  EXPECT_THAT(Subjects(a), ElementsAre("a1", "a2"));
  EXPECT_EQ(UnreadCount(a), 2);
}

TEST_F(HistoryDamageTest, FailureToSetTheHistoryAsideIsToldAndLeavesItsFiles) {
  Put("MSGa.HED", "");
  InjectFileFault(FileOp::kMove, 1, EACCES);
  const std::string folder = DataDir + "Damaged/1/";
  // The message gives the damage first and then the failed move, in place of the sentence that
  // announces a new history.
  platform.ExpectMessage(DataDir + "MSGa.HEDのデータが破損しています。\r\n" + DataDir +
                             "MSGa.HEDを" + folder + "に移動できません。",
                         MessageStyle::kStop);
  ReceiveBoth();
  EXPECT_THAT(PopupSubjects(), ElementsAre("b1"));
  // Neither file has moved, and no new header was written over the damaged one.
  EXPECT_EQ(ReadFileBytes(DataDir + "MSGa.HED"), "");
  EXPECT_TRUE(std::filesystem::exists(DataDir + "MSGa.ARC"));
}

TEST_F(HistoryDamageTest, EveryFailedSiteIsToldInOneMessage) {
  Put("MSGa.HED", "");
  Put("MSGb.HED", "");
  // The reports follow the order of the rows, joined by a line break. Each site gets its own
  // folder within the same run: a goes to 1, b to 2.
  platform.ExpectMessage(SetAside(DataDir + "MSGa.HEDのデータが破損しています。", "a", 1) + "\r\n" +
                             SetAside(DataDir + "MSGb.HEDのデータが破損しています。", "b", 2),
                         MessageStyle::kStop);
  ReceiveBoth();
  EXPECT_TRUE(platform.popups.empty());
}

TEST_F(HistoryDamageTest, UsersRunWithAFailedRowDoesNotSayNothingIsNew) {
  Put("MSGa.HED", "");
  platform.ExpectMessage(SetAside(DataDir + "MSGa.HEDのデータが破損しています。", "a", 1),
                         MessageStyle::kStop);
  // a2 cannot be stored, so this run has nothing new to show; the report of the failure must still
  // be the only message.
  Receive(a, {Posting("a2", "2024/01/02 00:00:00")}, RunOrigin::kUser);
  EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(HistoryDamageTest, SoundHistoryIsNoDamage) {
  EXPECT_FALSE(HistoryDamaged(a));
  // The answer follows the files as they are at the time of the call: the same site turns from
  // sound to damaged once its header is cut to zero bytes.
  Put("MSGa.HED", "");
  EXPECT_TRUE(HistoryDamaged(a));
}

}  // namespace
}  // namespace tdw
