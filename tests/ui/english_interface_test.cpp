// Every window in English: no text of the user interface left in Japanese, and no text wider
// than the control that shows it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <filesystem>
#include <functional>
#include <memory>

#include "client/arrivals.h"
#include "client/site_commands.h"
#include "core/globals.h"
#include "core/platform.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "ui/frm_about.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_history.h"
#include "ui/frm_option.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"
#include "ui/language.h"

namespace tdw::test {
namespace {

bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
        (u >= 0xFF00 && u <= 0xFFEF)) {
      return true;
    }
  }
  return false;
}

// The texts of a control that the user reads or hears.
QStringList TextsOf(const QWidget* control) {
  QStringList texts = {CaptionOf(control), control->toolTip(), control->accessibleName(),
                       control->accessibleDescription()};
  if (control->isWindow()) texts.append(control->windowTitle());
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    texts.append(combo->currentText());
  }
  if (const auto* menu = qobject_cast<const QMenu*>(control)) {
    texts.append(menu->title());
    for (const QAction* item : menu->actions()) texts.append({item->text(), item->toolTip()});
  }
  return texts;
}

QString Shown(QString caption) { return caption.remove(u'&'); }

// How much wider the control's text is than the room the control gives it; 0 when it fits.
int Overflow(const QWidget* control) {
  if (control->geometry().isEmpty()) return 0;  // a value the window keeps, never shown
  const QFontMetrics metrics = control->fontMetrics();
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->wordWrap() || label->text().isEmpty()) return 0;
    return std::max(
        0, metrics.horizontalAdvance(Shown(label->text())) - label->contentsRect().width());
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    return std::max(0, box->sizeHint().width() - box->width());
  }
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return std::max(0, metrics.horizontalAdvance(Shown(button->text())) + margin - button->width());
  }
  if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
    return std::max(0, metrics.horizontalAdvance(Shown(frame->title())) - frame->width());
  }
  return 0;
}

class EnglishInterfaceTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    english = std::make_unique<InterfaceLanguage>(Language::kEnglish, TDW_TRANSLATIONS_DIR);
    ASSERT_TRUE(english->loaded());
    CreateSiteStore();
    qt.ClearSiteLines();
    AddSite("Tidewell Support", "support.tidewell.example/popup/tdwinfo.txt");
    AddSite("Seaside Shop", "shop.example/popup.txt");
    AddPosting(1, "Opening hours", "2026/12/20 09:00:00");
  }
  void TearDown() override {
    english.reset();
    QtAppTest::TearDown();
  }

  // Checks the window and every control on it, hidden ones too: the program shows them later.
  void ExpectEnglishThatFits(QWidget* window) {
    ASSERT_NE(window, nullptr);
    QList<QWidget*> controls = window->findChildren<QWidget*>();
    controls.prepend(window);
    for (QMenu* menu : window->findChildren<QMenu*>()) controls.append(menu);
    for (const QWidget* control : controls) {
      SCOPED_TRACE(control->objectName().toStdString());
      for (const QString& text : TextsOf(control)) {
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
      }
      EXPECT_EQ(Overflow(control), 0) << "clipped: " << CaptionOf(control).toStdString();
      // A list has no caption of its own: without a name a screen reader says nothing of it.
      if (qobject_cast<const QAbstractItemView*>(control) != nullptr &&
          qobject_cast<const QHeaderView*>(control) == nullptr) {
        EXPECT_FALSE(control->accessibleName().isEmpty()) << "a list without a name";
      }
    }
  }

  std::unique_ptr<InterfaceLanguage> english;
};

TEST_F(EnglishInterfaceTest, EveryWindowSpeaksEnglishInTheRoomItsControlsHave) {
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
  };
  const Case cases[] = {
      {"site list", [&] { return &qt.SiteList(); }},
      {"options",
       [&] {
         qt.SiteList().OpenOptionDialog();
         return frmOption::Open();
       }},
      {"popup with an address and more arrived",
       [&] {
         PopupInfo posting = Posting("Opening hours", "2026/12/20 09:00:00");
         posting.SendURL = "http://shop.example/news.html";
         posting.Kind = PostingKind::kSendURL;
         qt.ShowPopup(posting, 1, std::vector<uint64_t>(2103));
         return OpenWindow("frmPopUp");
       }},
      {"history", [] { return ShowHistory(1); }},
      {"arrivals opened on a run's postings without a window",
       [] {
         const PopupInfo posting = Posting("Opening hours", "2026/12/20 09:00:00");
         NoteArrival(1, StoredMessage(posting));
         return ShowArrivals({ArrivalDigestOf(posting)});
       }},
      {"site dialog to add", [&] { return OpenSiteDialogToAdd(&qt.SiteList()); }},
      {"site dialog to edit", [&] { return OpenSiteDialogToEdit(&qt.SiteList(), 1); }},
      {"version",
       [&] {
         qt.SiteList().OpenVersionWindow();
         return frmAbout::Open();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* window = c.open();
    ProcessEvents();
    ExpectEnglishThatFits(window);
  }
}

TEST_F(EnglishInterfaceTest, MessageBoxesAndTheTextsBelowTheWindowsAreEnglish) {
  platform.ExpectMessage("Enter a value of at least 1.", MessageStyle::kStop);
  Options.reloadTime = "0";
  qt.SiteList().OpenOptionDialog();
  frmOption::Open()->ValidateOptions();

  platform.ExpectMessage("The maker's site cannot be edited or deleted.", MessageStyle::kStop);
  RemoveSite(0);
  const std::string header = MessagePath("Seaside Shop", ".HED");
  std::filesystem::remove(header);
  platform.ExpectMessage(header + " was not found.", MessageStyle::kStop);
  OpenHomePage(1);
}

}  // namespace
}  // namespace tdw::test
