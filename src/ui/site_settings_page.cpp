/*
 * Builds the boxes for one site's own settings and carries values between them and a SiteSettings.
 * Fill puts a record into the boxes and Read makes a record of them, so a setting added to one
 * needs its counterpart in the other. The combo boxes hold no values of their own: their item
 * positions are cast to and from the enums. EnableBoxes keeps the dependent boxes in step with two
 * of those choices, whether the user or Fill changed them.
 */
#include "ui/site_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "ui/controls.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"

namespace tdw {

namespace {

// `top` is the top of the row's box; the label sits 45 twips lower, so the row at 480 has its
// label at 525.
QLabel* Label(QWidget* parent, const char* name, const QString& text, int top) {
  return Place(new QLabel(text, parent), name, TwipRect(120, top + 45, 1095, 255));
}

QComboBox* ComboBox(QWidget* parent, const char* name, const QStringList& items, QRect place,
                    const QString& tip) {
  auto* box = Place(new QComboBox(parent), name, place);
  box->addItems(items);
  box->setToolTip(tip);
  return box;
}

}  // namespace

SiteSettingsPage::SiteSettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pagSiteSettings"));
  lblInterval = Label(this, "lblInterval", tr("巡回間隔"), 120);
  txtInterval = Place(new QSpinBox(this), "txtInterval", TwipRect(1260, 120, 1815, 300));
  // The spin box also clamps what Fill sets, so an interval outside this range comes back from
  // Read as the nearest bound.
  txtInterval->setRange(0, kLongestSiteIntervalMinutes);
  txtInterval->setSuffix(tr(" 分"));
  // 0 is the options' interval.
  txtInterval->setSpecialValueText(tr("オプションの設定"));
  txtInterval->setToolTip(tr("このサイトを自動巡回で確認する間隔です"));

  lblSound = Label(this, "lblSound", tr("音"), 480);
  // The items must stand in the order of SiteSound's values, because the position is what Fill
  // sets and Read casts back. The same holds for cmbAnnounce with SiteAnnounce and cmbAlertMode
  // with AlertMode.
  cmbSound =
      ComboBox(this, "cmbSound", {tr("オプションの音"), tr("このサイトの音"), tr("鳴らさない")},
               TwipRect(1260, 480, 3195, 300), tr("新着を知らせる音です"));
  txtSoundFile = TextBox(this, "txtSoundFile", TwipRect(1260, 840, 3195, 300),
                         tr("このサイトの新着で鳴らす WAV ファイルです"));

  lblAnnounce = Label(this, "lblAnnounce", tr("告知"), 1200);
  cmbAnnounce = ComboBox(this, "cmbAnnounce",
                         {tr("ポップアップで告知する"), tr("履歴にだけ保存する"),
                          tr("ミュート (お知らせも表示しない)")},
                         TwipRect(1260, 1200, 3195, 300), tr("新着の告知のしかたです"));

  lblAlert = Label(this, "lblAlert", tr("条件"), 1560);
  cmbAlertMode =
      ComboBox(this, "cmbAlertMode",
               {tr("すべての記事を告知する"), tr("一致する記事だけ告知する"),
                tr("一致する記事は告知しない")},
               TwipRect(1260, 1560, 3195, 300), tr("件名と本文に語句が含まれる記事を選びます"));
  txtAlert = TextBox(this, "txtAlert", TwipRect(1260, 1920, 3195, 300),
                     tr("空白で区切った語句のどれか、または正規表現です。全角と半角、大文字と小文字"
                        "は区別しません"));
  // This check box stands in the label column beside txtAlert, at 1920 + 45 like a label of that
  // row.
  chkAlertRegex =
      Place(new QCheckBox(tr("正規表現"), this), "chkAlertRegex", TwipRect(120, 1965, 1095, 255));
  chkAlertStore = Place(new QCheckBox(tr("告知しない記事も保存する"), this), "chkAlertStore",
                        TwipRect(1260, 2280, 3195, 255));
  chkAlertStore->setToolTip(tr("外すと、条件で告知しない記事は保存もしません"));
  for (QLineEdit* box : {txtSoundFile, txtAlert}) box->setAutoFillBackground(true);
  BindLabels(this, {{"lblInterval", "txtInterval"},
                    {"lblSound", "cmbSound"},
                    {"lblAnnounce", "cmbAnnounce"},
                    {"lblAlert", "cmbAlertMode"}});
  // These two boxes have no label among the pairs above, so they get a name for screen readers
  // here.
  txtSoundFile->setAccessibleName(tr("このサイトの音のファイル"));
  txtAlert->setAccessibleName(tr("条件の語句"));

  connect(cmbSound, &QComboBox::currentIndexChanged, this, [this] { EnableBoxes(); });
  connect(cmbAlertMode, &QComboBox::currentIndexChanged, this, [this] { EnableBoxes(); });
  // Gives the page the default settings and the matching enabled state before the dialog fills in
  // a site's own.
  Fill(SiteSettings{});
}

// Only enables or disables: a disabled box keeps its content, so switching a choice away and back
// loses nothing.
void SiteSettingsPage::EnableBoxes() {
  txtSoundFile->setEnabled(cmbSound->currentIndex() == static_cast<int>(SiteSound::kOwnFile));
  const bool rule = cmbAlertMode->currentIndex() != static_cast<int>(AlertMode::kAll);
  // The casts give the list one element type, as the boxes are of different classes.
  for (QWidget* box : {static_cast<QWidget*>(txtAlert), static_cast<QWidget*>(chkAlertRegex),
                       static_cast<QWidget*>(chkAlertStore)}) {
    box->setEnabled(rule);
  }
}

void SiteSettingsPage::Fill(const SiteSettings& settings) {
  txtInterval->setValue(settings.intervalMinutes);
  cmbSound->setCurrentIndex(static_cast<int>(settings.sound));
  txtSoundFile->setText(Q(settings.soundFile));
  cmbAnnounce->setCurrentIndex(static_cast<int>(settings.announce));
  cmbAlertMode->setCurrentIndex(static_cast<int>(settings.alert.mode));
  txtAlert->setText(Q(settings.alert.text));
  chkAlertRegex->setChecked(settings.alert.syntax == AlertSyntax::kRegex);
  chkAlertStore->setChecked(settings.alert.storeHeldBack);
  // Called outright because currentIndexChanged is not emitted when a combo box already stands at
  // the index it is given.
  EnableBoxes();
}

// Disabled boxes are read as well, so a sound file or an alert text is kept in the record while
// the choice that uses it is off.
SiteSettings SiteSettingsPage::Read(const SiteSettings& base) const {
  // Starts from a copy of `base`, so a field without a box here passes through unchanged.
  SiteSettings settings = base;
  settings.intervalMinutes = txtInterval->value();
  settings.sound = static_cast<SiteSound>(cmbSound->currentIndex());
  settings.soundFile = U8(txtSoundFile->text());
  settings.announce = static_cast<SiteAnnounce>(cmbAnnounce->currentIndex());
  settings.alert.mode = static_cast<AlertMode>(cmbAlertMode->currentIndex());
  settings.alert.text = U8(txtAlert->text());
  settings.alert.syntax = chkAlertRegex->isChecked() ? AlertSyntax::kRegex : AlertSyntax::kWords;
  settings.alert.storeHeldBack = chkAlertStore->isChecked();
  return settings;
}

void SiteSettingsPage::FocusAlertText() { txtAlert->setFocus(); }

}  // namespace tdw
