/*
 * Opens the version window from the site list and checks its text, size and place, that a second
 * request reuses the open window, and which mouse actions on its picture open the home page.
 * Windows are looked up by object name, and the addresses handed to the shell are read back from
 * the test platform.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/build_settings.h"
#include "qt_app_test.h"
#include "ui/frm_about.h"
#include "ui/frm_site_list.h"
#include "ui/twips.h"

namespace tdw::test {
namespace {

class AboutTest : public QtAppTest {};

TEST_F(AboutTest, ShowsProductAndVersionBesideTheSiteList) {
  qt.SiteList().move(100, 80);
  qt.SiteList().OpenVersionWindow();
  QWidget* about = OpenWindow("frmAbout");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), QStringLiteral("Tidewell Client - ﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_EQ(about->size(), TwipSize(4935, 1920));
  // The offset is 400 twips in each direction from the site list, turned into pixels by Px, so the
  // list is moved to a known place first.
  EXPECT_EQ(about->pos(), QPoint(100 + Px(400), 80 + Px(400)));
  EXPECT_EQ(Child<QLabel>(about, "lblProductWithVer")->text(),
            QStringLiteral("Tidewell Client - Ver.1.14"));
  EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(AboutTest, OpeningTwiceBringsUpTheSameWindow) {
  qt.SiteList().OpenVersionWindow();
  QWidget* first = OpenWindow("frmAbout");
  qt.SiteList().OpenVersionWindow();
  // The same pointer alone would not rule out a second window, so the count is checked as well.
  EXPECT_EQ(OpenWindow("frmAbout"), first);
  EXPECT_EQ(qt.OpenWindowCount(), 1);
}

TEST_F(AboutTest, ThePictureOpensTheMakersHomePage) {
  qt.SiteList().OpenVersionWindow();
  QWidget* about = OpenWindow("frmAbout");
  ASSERT_NE(about, nullptr);
  auto* picture = Child<QLabel>(about, "picTDW");
  struct Case {
    const char* name;
    Qt::MouseButton button;
    QPoint release;
    bool opens;
  };
  // Only a left click that also ends on the picture counts. The picture's rectangle starts at 0,0,
  // so doubling its bottom right corner gives a point outside it.
  const Case cases[] = {
      {"left, released on the picture", Qt::LeftButton, picture->rect().center(), true},
      {"left, released off the picture", Qt::LeftButton, picture->rect().bottomRight() * 2, false},
      {"right", Qt::RightButton, picture->rect().center(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The platform collects opened addresses; without clearing, the first case would show up in
    // the later ones.
    platform.shellOpened.clear();
    QTest::mousePress(picture, c.button, {}, picture->rect().center());
    QTest::mouseRelease(picture, c.button, {}, c.release);
    EXPECT_EQ(platform.shellOpened,
              c.opens ? std::vector<std::string>{TDW_MAKER_HOMEPAGE} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tdw::test
