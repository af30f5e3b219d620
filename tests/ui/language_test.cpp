#include "ui/language.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMenu>

#include <memory>

namespace tdw {
namespace {

// Qt's own texts, here a text box's menu, speak the interface's language, and stop speaking it
// once the interface's language is gone.
TEST(LanguageTest, QtsOwnTextsSpeakTheInterfacesLanguage) {
  struct Case {
    const char* name;
    Language language;
    QString undo;
  };
  const Case cases[] = {
      {"Japanese", Language::kJapanese, QStringLiteral("元に戻す")},
      {"English", Language::kEnglish, QStringLiteral("&Undo")},
      {"Japanese again", Language::kJapanese, QStringLiteral("元に戻す")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InterfaceLanguage spoken(c.language, QString());
    QLineEdit box;
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_TRUE(menu->actions().first()->text().startsWith(c.undo))
        << menu->actions().first()->text().toStdString();
  }
}

}  // namespace
}  // namespace tdw
