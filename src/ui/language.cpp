/*
 * Picks the user's language and makes the application speak it while an InterfaceLanguage lives.
 * The constructor tries one translation file, routes the lower layers' texts through Qt and
 * records the language in `spoken`. The destructor undoes all of it.
 */
#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <string>
#include <vector>

#include "core/ui_text.h"

namespace tdw {

namespace {

Language spoken = Language::kJapanese;

std::string TranslateBelowUi(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace

Language UsersLanguage() {
  std::vector<std::string> uiLanguages;
  for (const QString& tag : QLocale::system().uiLanguages())
    uiLanguages.push_back(tag.toStdString());
  return LanguageOf(ReadLanguageChoice(), uiLanguages);
}

Language SpokenLanguage() { return spoken; }

InterfaceLanguage::InterfaceLanguage(Language language, const QString& translationsFolder)
    : spokenBefore_(spoken) {
  if (language == Language::kEnglish) {
    loaded_ = program_.load(QStringLiteral("tidewell_en"), translationsFolder);
    if (loaded_) QCoreApplication::installTranslator(&program_);
  } else if (qt_.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Qt's own texts are English already; only the Japanese interface needs Qt's translation.
    QCoreApplication::installTranslator(&qt_);
  }
  // Needed for Japanese too: with no program translation installed, translate returns the source
  // text, which is Japanese already.
  InstallTranslator(TranslateBelowUi);
  // After a failed load `spoken` keeps its former value, to match the texts still shown.
  if (loaded_) spoken = language;
}

InterfaceLanguage::~InterfaceLanguage() {
  spoken = spokenBefore_;
  InstallTranslator(nullptr);
  QCoreApplication::removeTranslator(&program_);
  QCoreApplication::removeTranslator(&qt_);
}

}  // namespace tdw
