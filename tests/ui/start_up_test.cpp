/*
 * Takes the program through start-up with data folders in different states: missing, whole,
 * damaged or impossible to make. A test prepares the stores with PrepareSites and PrepareOptions,
 * registers the messages it expects, and where the first-run dialog will appear queues its answers
 * before calling Start. It then compares SiteTable, the list lines, the stored records and the
 * timer. Row n of the list, entry n of SiteTable and record n of the store have to stay the same
 * site, and several tests guard just that.
 */
#include "ui/start_up.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "client/built_in_site.h"
#include "client/site_list_line.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "qt_app_test.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "ui/frm_option.h"
#include "ui/frm_site_list.h"

namespace tdw::test {
namespace {

using namespace std::string_literals;

constexpr const char* kSiteDataError = "サイトデータの入出力時に異常が発生しました。";

// The address follows from the name: "one" gives "one.example/popup.txt".
SiteEntry Site(const std::string& name, bool excluded = false) {
  return SiteEntry{name, name + ".example/popup.txt", false, true, excluded, "", ""};
}

class StartUpTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    // An existing file, so that options naming it are not met with the message about a missing WAV
    // file.
    wav = WriteFile("Tidewell.wav", "RIFF");
  }

  // A site store holding these sites as records 0, 1, ...
  void PrepareSites(const std::vector<SiteEntry>& sites) {
    // Both files of the store have to exist before a record is written.
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
    for (size_t n = 0; n < sites.size(); ++n) WriteSite(sites[n], static_cast<int32_t>(n));
  }

  // An option store with a valid record: polling every 10 minutes, the sound off.
  OptionSet PrepareOptions(bool startMinimized = false) {
    // The record names the existing WAV file although the sound is off, and its popup option is
    // on.
    OptionSet options{startMinimized, false, false, "", "", "10", wav, true};
    CreateOptionStore();
    WriteOptions(options);
    return options;
  }

  // The first-run dialog, when it appears, gets the test's WAV file and is confirmed with ＯＫ.
  void ConfirmFirstRunDialog(const std::function<void(frmOption*)>& adjust = {}) {
    // Queued before Start because the dialog keeps start-up waiting until it is confirmed; the
    // timer fires in the event loop that runs meanwhile. The adjustment is captured by copy, as
    // this method has long returned by then. If no dialog appears, the ASSERT ends only the
    // callback and firstRunSeen stays false.
    QTimer::singleShot(0, [this, adjust] {
      auto* dialog = static_cast<frmOption*>(OpenWindow("frmOption"));
      ASSERT_NE(dialog, nullptr) << "no first-run dialog";
      firstRunSeen = true;
      EXPECT_FALSE(Child<QPushButton>(dialog, "cmdCancel")->isVisible());
      Child<QLineEdit>(dialog, "txtWavFile")->setText(QString::fromStdString(wav));
      // Runs after the WAV box is filled and before ＯＫ, so a test can change any field that gets
      // saved.
      if (adjust) adjust(dialog);
      Child<QPushButton>(dialog, "cmdOK")->click();
      if (qt.HasSiteList())
        intervalAfterFirstRunSave = Child<QTimer>(&qt.SiteList(), "timLoadNews")->interval();
    });
  }

  // Start-up is skipped when the data folder could not be prepared. The result says whether the
  // program stays running; queued events are worked off before the test looks at the windows.
  bool Start() {
    const bool resident = PrepareDataFolder() && RunStartUp(qt);
    ProcessEvents();
    return resident;
  }

  QStringList Lines() { return LinesOf(Child<QListView>(&qt.SiteList(), "lstSite")); }

  // Built with the client's own formatting, so the tests compare what a line says without
  // repeating its column layout.
  QString LineOf(const SiteEntry& site, const std::string& date = "") {
    return QString::fromStdString(SiteListLine(site.name, site.address, date, site.excluded));
  }

  // Later changes to a site address its record by its row, so a row that slipped would change
  // another site's record. With record 2 of 0 to 3 deleted, for example, the old record 3 has to
  // be readable as record 2 after start-up.
  void ExpectRowsLinesAndRecordsAlike() {
    ASSERT_EQ(static_cast<int>(SiteTable.size()), qt.SiteLineCount());
    for (size_t n = 0; n < SiteTable.size(); ++n) {
      SiteEntry stored;
      try {
        ASSERT_EQ(ReadSite(stored, static_cast<int32_t>(n)), 0);
      } catch (const AppError&) {
        continue;  // the damaged record, whose row holds its place
      }
      EXPECT_EQ(stored, SiteTable[n]) << "row " << n;
    }
  }

  bool HasMessageFiles(int32_t site) {
    return FileExists(DataDir + MessageFileName(kMessageHeaderTemplate, site)) &&
           FileExists(DataDir + MessageFileName(kMessageArchiveTemplate, site));
  }

  std::string wav;
  bool firstRunSeen = false;
  int intervalAfterFirstRunSave = -1;  // -1: no site list window existed then
};

// Starts with no data folder at all: the folders, both stores and the message files have to come
// out of this one start.
TEST_F(StartUpTest, WithoutADataFolderEverythingIsMadeThroughTheFirstRunDialog) {
  std::filesystem::remove_all(root + "dat");
  ConfirmFirstRunDialog();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(firstRunSeen);
  // Saving brought the site list window into existence early, its poll timer at the reload time.
  EXPECT_EQ(intervalAfterFirstRunSave, 10000);
  EXPECT_TRUE(DirExists(root + "dat/"));
  EXPECT_TRUE(DirExists(root + "dat/Plugin/"));

  SiteEntry record0;
  ASSERT_EQ(ReadSite(record0, 0), 0);
  EXPECT_EQ(record0, BuiltInSite());
  SiteEntry none;
  // Record 0 is the only one, and reading past the last record gives -2.
  EXPECT_EQ(ReadSite(none, 1), -2);
  OptionSet stored;
  ASSERT_EQ(ReadOptions(stored), 0);
  EXPECT_EQ(stored, (OptionSet{false, false, true, "", "", "10", wav, true}));
  EXPECT_EQ(Options, stored);

  EXPECT_TRUE(HasMessageFiles(0));
  ASSERT_EQ(Lines().size(), 1);
  const QString line = Lines()[0];
  EXPECT_EQ(line, LineOf(BuiltInSite()));
  // The default build names no real address for the built-in site: it is not polled.
  EXPECT_TRUE(record0.excluded);
  EXPECT_TRUE(line.endsWith(QStringLiteral("          ×")));

  frmSiteList& window = qt.SiteList();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.HasTrayIcon());
  EXPECT_TRUE(Child<QCheckBox>(&window, "chkPopupDialog")->isChecked());
  // The first poll is due after 3000 ms; start-up has replaced the 10000 that saving the dialog
  // had set.
  EXPECT_EQ(Child<QTimer>(&window, "timLoadNews")->interval(), 3000);
  EXPECT_TRUE(Child<QTimer>(&window, "timLoadNews")->isActive());
  // The timer is armed but has not fired yet.
  EXPECT_EQ(window.Ticks(), 0);
}

// The header alone does not save the sites: "one" and "two" are gone and only the built-in site is
// left.
TEST_F(StartUpTest, ASiteStoreMissingOneFileStartsAnewWithTheBuiltInSite) {
  PrepareSites({BuiltInSite(), Site("one"), Site("two")});
  PrepareOptions();
  std::filesystem::remove(DataDir + kSiteStoreArchive);
  ASSERT_TRUE(Start());
  ASSERT_EQ(SiteTable.size(), 1u);
  EXPECT_EQ(SiteTable[0], BuiltInSite());
  EXPECT_EQ(Lines(), QStringList{LineOf(BuiltInSite())});
}

TEST_F(StartUpTest, DeletedSiteRecordsAreSkipped) {
  PrepareSites({BuiltInSite(), Site("one"), Site("gone"), Site("three")});
  // Leaves a gap at record 2, so "three" has to move from row 3 to row 2 without a blank line in
  // between.
  DeleteRecord(2, kSiteStoreHeader, kSiteStoreArchive);
  PrepareOptions();
  ASSERT_TRUE(Start());
  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[1].name, "one");
  EXPECT_EQ(SiteTable[2].name, "three");
  EXPECT_EQ(Lines(),
            QStringList({LineOf(BuiltInSite()), LineOf(Site("one")), LineOf(Site("three"))}));
  ExpectRowsLinesAndRecordsAlike();
}

TEST_F(StartUpTest, ASiteWhoseMessageArchiveIsGoneStartsWithAnEmptyHistory) {
  // The 1 converts to true and marks the site as excluded.
  PrepareSites({BuiltInSite(), Site("one", 1)});
  PrepareOptions();
  // Filled ahead of start-up because the message file calls below refer to the site only by its
  // index 1.
  SiteTable = {BuiltInSite(), Site("one", 1)};
  CreateStoreFile(MessageFileName(kMessageArchiveTemplate, 1));
  CreateStoreFile(MessageFileName(kMessageHeaderTemplate, 1));
  PopupInfo posting;
  posting.UpdateDateTime = "2026/12/01 10:00:00";
  posting.Subject = "kept";
  WriteMessage(posting, 0, 1);
  // Makes sure the posting was really stored; otherwise the empty date after start-up would prove
  // nothing.
  ASSERT_EQ(LastUpdateDate(1), "2026/12/01 10:00:00");
  // The header still lists the posting while its text is gone. Start-up has to make both files
  // anew, not keep a header that points into nothing.
  std::filesystem::remove(DataDir + MessageFileName(kMessageArchiveTemplate, 1));

  ASSERT_TRUE(Start());
  EXPECT_TRUE(HasMessageFiles(1));
  EXPECT_EQ(LastUpdateDate(1), "");
  EXPECT_EQ(Lines()[1], LineOf(Site("one", 1)));
  EXPECT_TRUE(Lines()[1].endsWith(QStringLiteral("          ×")));
}

TEST_F(StartUpTest, TheLastPostingsDateStandsInTheLine) {
  PrepareSites({BuiltInSite(), Site("one")});
  PrepareOptions();
  SiteTable = {BuiltInSite(), Site("one")};
  CreateStoreFile(MessageFileName(kMessageArchiveTemplate, 1));
  CreateStoreFile(MessageFileName(kMessageHeaderTemplate, 1));
  PopupInfo posting;
  posting.UpdateDateTime = "2026/11/30 23:59:59";
  WriteMessage(posting, 0, 1);
  ASSERT_TRUE(Start());
  // Only the day is shown: "2026/11/30 23:59:59" becomes "2026/11/30".
  EXPECT_EQ(Lines()[1], LineOf(Site("one"), "2026/11/30"));
}

TEST_F(StartUpTest, ADamagedSiteRecordKeepsTheLaterSitesOnTheirOwnRecords) {
  PrepareSites({BuiltInSite(), Site("one"), Site("two"), Site("three")});
  // Record 1 with a flag that is not a number.
  WriteRecord(std::string("x\0"
                          "0\0"
                          "0\0"
                          "\0"
                          "one\0"
                          "one.example/\0",
                          20),
              1, kSiteStoreHeader, kSiteStoreArchive);
  PrepareOptions();
  platform.ExpectMessage(kSiteDataError, MessageStyle::kStop);
  ASSERT_TRUE(Start());
  // The damaged record keeps row 1. Were it dropped, "two" would move up to row 1 while its record
  // is still number 2.
  ASSERT_EQ(SiteTable.size(), 4u);
  EXPECT_TRUE(SiteTable[1].excluded) << "the unreadable record is never polled";
  EXPECT_EQ(SiteTable[2].name, "two");
  EXPECT_EQ(SiteTable[3].name, "three");
  EXPECT_EQ(Lines()[2], LineOf(Site("two")));
  ExpectRowsLinesAndRecordsAlike();
}

TEST_F(StartUpTest, ADamagedSiteHeaderShowsOneMessageInsteadOfLoopingForever) {
  PrepareSites({BuiltInSite(), Site("one")});
  const std::string header = DataDir + kSiteStoreHeader;
  // Cut inside its fixed header: no entry can be read, and start-up's repair cannot mend it (a
  // partial entry at the end, what a cut-off append leaves, it would cut off).
  std::filesystem::resize_file(header, 100);
  PrepareOptions();
  // The message names the damaged file by its full path, and it may come up only once, not once
  // for each record tried.
  platform.ExpectMessage(Tr(kTextDamaged, {header}), MessageStyle::kStop);
  ASSERT_TRUE(Start());
  // With no readable entry the list stays empty, yet the program keeps running.
  EXPECT_TRUE(SiteTable.empty());
  EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(StartUpTest, ASiteWhoseMessageFilesCannotBeMadeStillGetsItsLine) {
  PrepareSites({BuiltInSite(), Site("one"), Site("two")});
  PrepareOptions();
  // A folder where the archive of site 1 should be: it cannot be made.
  SiteTable = {BuiltInSite(), Site("one")};
  const std::string archive = DataDir + MessageFileName(kMessageArchiveTemplate, 1);
  // Making a folder inside it turns the archive's own path into a folder. As it is not empty, it
  // cannot simply be deleted to make room for the file either.
  std::filesystem::create_directories(archive + "/inside");
  platform.ExpectMessage(Tr(kTextCannotOpen, {archive}), MessageStyle::kStop);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Lines(),
            QStringList({LineOf(BuiltInSite()), LineOf(Site("one")), LineOf(Site("two"))}));
  ExpectRowsLinesAndRecordsAlike();
  // The failure at site 1 must not keep the sites after it from getting their message files.
  EXPECT_TRUE(HasMessageFiles(2));
}

TEST_F(StartUpTest, StartMinimizedShowsNoWindowButArmsTheFirstPoll) {
  PrepareSites({BuiltInSite()});
  // The 1 converts to true: start minimized.
  PrepareOptions(1);
  ASSERT_TRUE(Start());
  frmSiteList& window = qt.SiteList();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.HasTrayIcon());
  // Same delay as for a start with a visible window.
  EXPECT_EQ(Child<QTimer>(&window, "timLoadNews")->interval(), 3000);
  EXPECT_TRUE(Child<QTimer>(&window, "timLoadNews")->isActive());
}

// Whatever is wrong with the option record, the user sees one message, then the first-run dialog,
// and what is confirmed there replaces the record.
TEST_F(StartUpTest, DamagedOrMissingOptionsShowTheirMessageThenTheFirstRunDialog) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* message;
  };
  const Case cases[] = {
      {"flag out of range",
       [] {
         CreateOptionStore();
         // An octal escape takes at most three digits, so "\0000" is a NUL followed by the
         // character 0. The fields are "3", "0", "0", "", "", "10", "" and "1", and the 3 stands
         // where a flag of 0 or 1 belongs. The s suffix keeps the text from ending at its first
         // NUL.
         WriteRecord("3\0000\0000\000\000\00010\000\0001\000"s, 0, kOptionStoreHeader,
                     kOptionStoreArchive);
       },
       "オプション設定のデータが破損しています。"},
      {"option record deleted",
       [] {
         CreateOptionStore();
         WriteOptions(OptionSet{});
         DeleteRecord(0, kOptionStoreHeader, kOptionStoreArchive);
       },
       "オプション設定のデータが破損しています。"},
      {"record not readable",
       [] {
         CreateOptionStore();
         // Only two fields, where a full record has eight. The length 4 is given because the
         // constructor would otherwise stop at the first NUL.
         WriteRecord(std::string("0\0"
                                 "0\0",
                                 4),
                     0, kOptionStoreHeader, kOptionStoreArchive);
       },
       "オプションデータの入出力時に異常が発生しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareSites({BuiltInSite()});
    c.prepare();
    // The cases share one fixture, so the mark of the previous dialog has to go.
    firstRunSeen = false;
    platform.ExpectMessage(c.message, MessageStyle::kStop);
    ConfirmFirstRunDialog(
        [](frmOption* dialog) { Child<QLineEdit>(dialog, "txtReloadTime")->setText("25"); });
    ASSERT_TRUE(Start());
    EXPECT_TRUE(firstRunSeen);
    OptionSet stored;
    ASSERT_EQ(ReadOptions(stored), 0);
    // 25 differs from the usual 10, so the value can only have come from the dialog.
    EXPECT_EQ(stored.reloadTime, "25");
    EXPECT_TRUE(stored.popupDialog);
    EXPECT_EQ(Options, stored);
    qt.SiteList().RemoveTrayIcon();
  }
}

// The program ended in the first-run dialog (a logout's SIGTERM) leaves the option store made and
// holding no record: nothing is damaged, the options were only never confirmed.
TEST_F(StartUpTest, AFirstRunEndedBeforeOkOpensTheFirstRunDialogAgainWithoutAMessage) {
  PrepareSites({BuiltInSite()});
  // The store files are made but no option record is written.
  CreateOptionStore();
  ConfirmFirstRunDialog(
      [](frmOption* dialog) { Child<QLineEdit>(dialog, "txtReloadTime")->setText("25"); });
  ASSERT_TRUE(Start());
  EXPECT_TRUE(firstRunSeen);
  // No message was registered for this start, so the dialog has to open without one.
  EXPECT_TRUE(platform.AllMessagesShown());
  OptionSet stored;
  ASSERT_EQ(ReadOptions(stored), 0);
  EXPECT_EQ(stored.reloadTime, "25");
  EXPECT_EQ(Options, stored);
}

TEST_F(StartUpTest, AVanishedWavFileKeepsEveryOptionAndOpensTheDialogOnTheSoundBox) {
  PrepareSites({BuiltInSite()});
  // The path lies in the test's folder, but no file of that name is ever made there.
  const OptionSet options{false, true, true, "proxy.example", "8080", "25", root + "gone.wav",
                          false};
  CreateOptionStore();
  WriteOptions(options);
  // Taken before the start, so the comparison below shows that start-up did not rewrite the
  // record.
  const std::string storedBytes = ReadFileBytes(DataDir + kOptionStoreArchive);
  platform.ExpectMessage("ＷＡＶファイルが存在しません。", MessageStyle::kStop);

  ASSERT_TRUE(Start());

  EXPECT_EQ(Options, options);
  EXPECT_EQ(ReadFileBytes(DataDir + kOptionStoreArchive), storedBytes);
  QWidget* dialog = OpenWindow("frmOption");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdCancel")->isVisible()) << "not the first-run dialog";
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyAddress")->text(), QStringLiteral("proxy.example"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyPort")->text(), QStringLiteral("8080"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtReloadTime")->text(), QStringLiteral("25"));
  auto* wavBox = Child<QLineEdit>(dialog, "txtWavFile");
  EXPECT_EQ(wavBox->text(), QString::fromStdString(root + "gone.wav"));
  // The focus is on the sound box with its whole text selected, so typing replaces the path that
  // no longer exists.
  EXPECT_EQ(dialog->focusWidget(), wavBox);
  EXPECT_EQ(wavBox->selectedText(), wavBox->text());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkUseWav")->isChecked());
  // This dialog does not hold start-up back: the list is shown and polling is armed while it is
  // still open.
  EXPECT_TRUE(qt.SiteList().isVisible());
  EXPECT_TRUE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
}

TEST_F(StartUpTest, ADataFolderThatCannotBeMadeEndsTheProgramAfterItsMessage) {
  struct Case {
    const char* name;
    std::string dataDir;
    std::string message;
  };
  // A plain file, so no folder can be made below its name.
  WriteFile("file", "");
  const Case cases[] = {
      // The folder is named, as for a program folder its user may not write to.
      {"below a file", root + "file/dat/",
       root + "file/dat/が作成できません。\r\n(" + ErrorDescription(75) + ")"},
      {"no home to lie in", "", kNoHomeText.source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir = c.dataDir;
    platform.ExpectMessage(c.message, MessageStyle::kStop);
    EXPECT_FALSE(Start());
    // Start-up ends before any site list window is created.
    EXPECT_FALSE(qt.HasSiteList());
  }
}

TEST_F(StartUpTest, ThePopupBoxFollowsTheOptionAndWritesItBack) {
  PrepareSites({BuiltInSite()});
  OptionSet options = PrepareOptions();
  // PrepareOptions stores the option switched on, so it is written again switched off.
  options.popupDialog = false;
  WriteOptions(options);
  ASSERT_TRUE(Start());
  QCheckBox* box = Child<QCheckBox>(&qt.SiteList(), "chkPopupDialog");
  EXPECT_FALSE(box->isChecked());
  // The click is enough: the new value reaches the store and the options in memory without a
  // separate save.
  box->click();
  OptionSet stored;
  ASSERT_EQ(ReadOptions(stored), 0);
  EXPECT_TRUE(stored.popupDialog);
  EXPECT_TRUE(Options.popupDialog);
}

}  // namespace
}  // namespace tdw::test
