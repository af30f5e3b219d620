// The language of the user interface: Japanese, the language every text is written in, or
// English from the translation tidewell_en.qm. It is chosen once at start-up, from the user's
// choice in the options dialog, else from the locale (docs/architecture.md, "Texts and
// languages").
#pragma once

#include <QString>
#include <QTranslator>

#include "storage/language_choice.h"

namespace tdw {

// The user's language: the choice kept in DataDir, else the system locale.
Language UsersLanguage();

// The language the user interface speaks now: that of the InterfaceLanguage alive, else
// Japanese.
Language SpokenLanguage();

// For as long as it lives, the application speaks `language`: the program's texts, those of the
// layers below the user interface (core/ui_text.h) and Qt's own (its dialogs, the text boxes'
// menus) from Qt's translations. Lives on the user-interface thread, created before any window.
class InterfaceLanguage {
 public:
  InterfaceLanguage(Language language, const QString& translationsFolder);
  ~InterfaceLanguage();
  InterfaceLanguage(const InterfaceLanguage&) = delete;
  InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

  // False when the program's translation could not be loaded: the texts stay Japanese.
  bool loaded() const { return loaded_; }

 private:
  QTranslator program_;
  QTranslator qt_;
  bool loaded_ = true;
  Language spokenBefore_;
};

}  // namespace tdw
