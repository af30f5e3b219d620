// What all six windows share: the program's icon and font, a fixed size, a frame without a
// maximize box, and deletion on close for every window but the site list.
#include "ui/window_design.h"

#include <gtest/gtest.h>
#include <QPointer>

#include <functional>

#include "qt_app_test.h"
#include "sites_fixture.h"
#include "ui/frm_about.h"
#include "ui/frm_history.h"
#include "ui/frm_option.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"
#include "ui/window_fonts.h"

namespace tdw::test {
namespace {

// The base set-up runs first, then the store and two sites are put in place, because the pop-up
// and history cases below ask for site 1.
class WindowDesignTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    qt.ClearSiteLines();  // the window's sample lines
    AddSite("たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt");
    AddSite("ABC", "abc.example/info.txt");
  }
};

TEST_F(WindowDesignTest, EveryWindowHasTheProgramsIconFontAndAFixedFrame) {
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    bool minimizable;
    bool deletedOnClose;
  };
  // The site list is closed first, yet the option, site and version windows are still opened
  // through it, so its object must outlive its own close.
  const Case cases[] = {
      {"frmSiteList", [&] { return &qt.SiteList(); }, true, false},
      {"frmOption",
       [&] {
         qt.SiteList().OpenOptionDialog();
         return frmOption::Open();
       },
       false, true},
      {"frmPopUp",
       [&] {
         qt.ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1, {});
         return OpenWindow("frmPopUp");
       },
       true, true},
      {"frmHistory", [] { return ShowHistory(1); }, false, true},
      {"frmSite", [&] { return OpenSiteDialogToAdd(&qt.SiteList()); }, false, true},
      {"frmAbout",
       [&] {
         qt.SiteList().OpenVersionWindow();
         return frmAbout::Open();
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // QPointer turns null when the widget is destroyed, so it can be asked after the close without
    // touching freed memory.
    QPointer<QWidget> window = c.open();
    // A null window ends the whole test here, since the checks below dereference it.
    ASSERT_FALSE(window.isNull());
    window->show();
    EXPECT_EQ(window->objectName(), QLatin1String(c.name));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->font().families(), WindowFont().families());
    EXPECT_EQ(window->font().pixelSize(), WindowFont().pixelSize());
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(bool(window->windowFlags() & Qt::WindowMinimizeButtonHint), c.minimizable);

    window->close();
    // Qt's delete-on-close goes through deleteLater, so the events have to run before the pointer
    // tells whether the window is gone.
    ProcessEvents();
    EXPECT_EQ(window.isNull(), c.deletedOnClose);
  }
}

}  // namespace
}  // namespace tdw::test
