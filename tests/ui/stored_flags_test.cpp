// Whatever number a store holds in a flag, the whole program takes it one way: the box that shows
// the flag and what the start, the poll and the announcement then do agree, and the flag is
// written back as 0 or 1. The records are real store files holding the number, read by the real
// start-up; the site is served on loopback, with a proxy beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/built_in_site.h"
#include "client/poll_scheduler.h"
#include "client/reception.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/text.h"
#include "qt_app_test.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/loopback_http_server.h"
#include "ui/frm_option.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"
#include "ui/start_up.h"

namespace tdw::test {
namespace {

// The flags of site record 1 and of the option record, as the texts the stores hold.
struct StoredFlags {
  std::string urlFollow = "0";
  std::string excluded = "0";
  std::string noProxy = "0";
  std::string startMinimized = "0";
  std::string useProxy = "0";
  std::string useWav = "0";
  std::string popupDialog = "0";
};

// The cases' observations call the fixture's actions, so they are public.
class StoredFlagsTest : public QtAppTest {
 public:
  void SetUp() override {
    QtAppTest::SetUp();
    wav = WriteFile("arrival.wav", "RIFF");
    const std::string document = HttpReply(
        200, Cp932Encode("Subject:一\r\nUpdateDateTime:2024/01/01 00:00:00\r\nUpdateURL:" +
                         Moved() + "\r\n\r\n本文\r\n"));
    server.Serve("/info.txt", document);
    proxy.Serve("/info.txt", document);
  }

  void TearDown() override {
    CloseWindows();
    QtAppTest::TearDown();
  }

  std::string Address() const { return server.host() + "/info.txt"; }
  std::string Moved() const { return server.host() + "/moved.txt"; }

  // A new data folder whose site store holds the built-in site and the served site, and whose
  // option store holds these flags with a proxy, a reload time and a WAV file that all exist.
  void PrepareStores(const std::string& folder, const StoredFlags& f) {
    DataDir = root + folder + "/dat/";
    std::filesystem::create_directories(DataDir);
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
    WriteSite(BuiltInSite(), 0);
    WriteRecord(Fields({f.urlFollow, f.excluded, f.noProxy, "", "shop", Address(), ""}), 1,
                kSiteStoreHeader, kSiteStoreArchive);
    CreateOptionStore();
    WriteRecord(Fields({f.startMinimized, f.useProxy, f.useWav, proxy.host(),
                        std::to_string(proxy.port()), "10", wav, f.popupDialog}),
                0, kOptionStoreHeader, kOptionStoreArchive);
  }

  static std::string Fields(const std::vector<std::string>& fields) {
    std::string record;
    for (const std::string& field : fields) record += field + '\0';
    return record;
  }

  // Field i of record n of a store, as its text.
  static std::string StoredField(const char* header, const char* archive, int32_t n, size_t i) {
    return SplitFields(ReadRecord(n, header, archive).text).at(i);
  }

  bool Start() {
    qt.SiteList().hide();
    const bool resident = PrepareDataFolder() && RunStartUp(qt);
    ProcessEvents();
    return resident;
  }

  // Start-up refused the options: the first-run dialog came, and is confirmed as offered.
  void ConfirmTheFirstRunDialog() {
    QTimer::singleShot(0, [this] {
      QWidget* dialog = OpenWindow("frmOption");
      ASSERT_NE(dialog, nullptr) << "no first-run dialog";
      firstRunSeen = true;
      Child<QLineEdit>(dialog, "txtWavFile")->setText(QString::fromStdString(wav));
      Child<QPushButton>(dialog, "cmdOK")->click();
    });
  }

  static void CloseWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      const QString name = widget->objectName();
      if (name.startsWith(QLatin1String("frm")) && name != QLatin1String("frmSiteList")) {
        delete widget;
      }
    }
    ProcessEvents();
  }

  static int OpenPopups() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QLatin1String("frmPopUp") && widget->isVisible()) ++count;
    }
    return count;
  }

  // A user's poll of all sites, which says so when it brought nothing new.
  void PollAsTheUser(bool nothingNew) {
    if (nothingNew) platform.ExpectMessage(Tr(kNothingNewText), MessageStyle::kInformation);
    PollAllSites(RunOrigin::kUser);
    ProcessEvents();
  }

  // The options dialog as the site list window opens it.
  frmOption* OptionDialog() {
    qt.SiteList().OpenOptionDialog();
    return static_cast<frmOption*>(OpenWindow("frmOption"));
  }
  bool OptionBox(const char* name) { return Child<QCheckBox>(OptionDialog(), name)->isChecked(); }
  // The options dialog's 更新: every option is written.
  void SaveOptions() { Child<QPushButton>(OptionDialog(), "cmdUpdate")->click(); }

  frmSite* SiteDialog() { return OpenSiteDialogToEdit(&qt.SiteList(), 1); }
  bool SiteBox(const char* name) { return Child<QCheckBox>(SiteDialog(), name)->isChecked(); }
  // The site dialog's ＯＫ: the site's record is written.
  void SaveSite() { Child<QPushButton>(SiteDialog(), "cmdOK")->click(); }

  QString SiteLine() { return LinesOf(Child<QListView>(&qt.SiteList(), "lstSite"))[1]; }
  frmSiteList& SiteList() { return qt.SiteList(); }
  std::vector<std::string>& SoundsPlayed() { return platform.soundsPlayed; }

  std::string wav;
  LoopbackHttpServer server;
  LoopbackHttpServer proxy{0};
  bool firstRunSeen = false;
};

struct FlagCase {
  const char* name;
  std::string StoredFlags::*field;
  bool anyNumberButZeroSets;  // else only 1 sets the flag
  bool optionFlag;            // start-up refuses a stored option flag outside 0..2
  const char* store;          // header and archive of the record it is written back to
  const char* archive;
  int32_t record;
  size_t fieldIndex;
  void (*prepare)(StoredFlags&);
  // The flag as its box shows it, and as the program acts on it.
  std::function<bool(StoredFlagsTest&)> shown;
  std::function<bool(StoredFlagsTest&)> acted;
  void (*writeBack)(StoredFlagsTest&);
};

TEST_F(StoredFlagsTest, EveryStoredNumberOfAFlagMeansOneThingToTheWholeProgram) {
  using T = StoredFlagsTest;
  const FlagCase cases[] = {
      {"URL-follow", &StoredFlags::urlFollow, false, false, kSiteStoreHeader, kSiteStoreArchive, 1,
       0, [](StoredFlags&) {}, [](T& t) { return t.SiteBox("chkReloadURL"); },
       [](T& t) {
         t.PollAsTheUser(false);
         return SiteTable.at(1).address == t.Moved();
       },
       [](T& t) { t.SaveSite(); }},
      {"excluded", &StoredFlags::excluded, false, false, kSiteStoreHeader, kSiteStoreArchive, 1, 1,
       [](StoredFlags&) {},
       [](T& t) {
         const bool marked = t.SiteLine().endsWith(QStringLiteral(" ×"));
         EXPECT_NE(marked, t.SiteLine().endsWith(QStringLiteral(" ○")));
         EXPECT_EQ(t.SiteBox("chkRMFlag"), marked) << "the site list and the site dialog agree";
         return marked;
       },
       [](T& t) {
         const int before = t.server.Hits("/info.txt");
         t.PollAsTheUser(SiteTable.at(1).excluded);
         return t.server.Hits("/info.txt") == before;
       },
       [](T& t) { t.SaveSite(); }},
      {"no-proxy", &StoredFlags::noProxy, false, false, kSiteStoreHeader, kSiteStoreArchive, 1, 2,
       [](StoredFlags& f) { f.useProxy = "1"; }, [](T& t) { return t.SiteBox("chkUseProxy"); },
       [](T& t) {
         const size_t before = t.proxy.Requests().size();
         t.PollAsTheUser(false);
         return t.proxy.Requests().size() == before;
       },
       [](T& t) { t.SaveSite(); }},
      {"start-minimized", &StoredFlags::startMinimized, false, true, kOptionStoreHeader,
       kOptionStoreArchive, 0, 0, [](StoredFlags&) {},
       [](T& t) { return t.OptionBox("chkStartMinimize"); },
       [](T& t) { return !t.SiteList().isVisible(); }, [](T& t) { t.SaveOptions(); }},
      {"use-proxy", &StoredFlags::useProxy, false, true, kOptionStoreHeader, kOptionStoreArchive, 0,
       1, [](StoredFlags&) {}, [](T& t) { return t.OptionBox("chkUseProxy"); },
       [](T& t) {
         const size_t before = t.proxy.Requests().size();
         t.PollAsTheUser(false);
         return t.proxy.Requests().size() > before;
       },
       [](T& t) { t.SaveOptions(); }},
      {"use-WAV", &StoredFlags::useWav, true, true, kOptionStoreHeader, kOptionStoreArchive, 0, 2,
       [](StoredFlags&) {}, [](T& t) { return t.OptionBox("chkUseWav"); },
       [](T& t) {
         t.SoundsPlayed().clear();
         t.PollAsTheUser(false);
         return !t.SoundsPlayed().empty();
       },
       [](T& t) { t.SaveOptions(); }},
      {"popup-dialog", &StoredFlags::popupDialog, false, true, kOptionStoreHeader,
       kOptionStoreArchive, 0, 7, [](StoredFlags&) {},
       [](T& t) { return Child<QCheckBox>(&t.SiteList(), "chkPopupDialog")->isChecked(); },
       [](T&) {
         PollAllSites(RunOrigin::kTimer);
         ProcessEvents();
         return OpenPopups() > 0;
       },
       [](T& t) { t.SaveOptions(); }},
  };
  for (const FlagCase& c : cases) {
    for (const char* number : {"0", "1", "2", "-1"}) {
      SCOPED_TRACE(std::string(c.name) + " stored as " + number);
      StoredFlags flags;
      c.prepare(flags);
      flags.*c.field = number;
      PrepareStores(std::string(c.name) + number, flags);
      const bool refused = c.optionFlag && std::string(number) == "-1";
      firstRunSeen = false;
      if (refused) {
        platform.ExpectMessage(Tr(kOptionSettingsDamagedText), MessageStyle::kStop);
        ConfirmTheFirstRunDialog();
      }

      ASSERT_TRUE(Start());
      EXPECT_EQ(firstRunSeen, refused);
      if (!refused) {
        const bool set =
            c.anyNumberButZeroSets ? std::string(number) != "0" : std::string(number) == "1";
        EXPECT_EQ(c.shown(*this), set) << "as its box shows it";
        EXPECT_EQ(c.acted(*this), set) << "as the program acts on it";
        c.writeBack(*this);
        EXPECT_EQ(StoredField(c.store, c.archive, c.record, c.fieldIndex), set ? "1" : "0");
      }
      EXPECT_TRUE(platform.AllMessagesShown());
      CloseWindows();
      qt.SiteList().RemoveTrayIcon();
    }
  }
}

}  // namespace
}  // namespace tdw::test
