#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <string>

#include "core/ui_text.h"

namespace tdw {

namespace {

Language spoken = Language::kJapanese;

std::string TranslateBelowUi(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace

Language LanguageOfLocale(const QStringList& uiLanguages) {
  for (const QString& tag : uiLanguages) {
    const QString language = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    if (language == u"ja") return Language::kJapanese;
    if (language == u"en") return Language::kEnglish;
  }
  return Language::kEnglish;
}

Language LanguageOf(LanguageChoice choice, const QStringList& uiLanguages) {
  switch (choice) {
    case LanguageChoice::kJapanese: return Language::kJapanese;
    case LanguageChoice::kEnglish: return Language::kEnglish;
    case LanguageChoice::kLocale: break;
  }
  return LanguageOfLocale(uiLanguages);
}

Language UsersLanguage() {
  return LanguageOf(ReadLanguageChoice(), QLocale::system().uiLanguages());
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
  InstallTranslator(TranslateBelowUi);
  if (loaded_) spoken = language;
}

InterfaceLanguage::~InterfaceLanguage() {
  spoken = spokenBefore_;
  InstallTranslator(nullptr);
  QCoreApplication::removeTranslator(&program_);
  QCoreApplication::removeTranslator(&qt_);
}

}  // namespace tdw
