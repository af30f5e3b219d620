#include "ui/frm_option.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <iterator>

#include "client/autostart.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/text.h"
#include "storage/language_choice.h"
#include "storage/option_store.h"
#include "ui/controls.h"
#include "ui/key_preview.h"
#include "ui/language.h"
#include "ui/option_entries.h"
#include "ui/poll_interval.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {

QPointer<frmOption> openDialog;

// The rows below 起動時は常に最小化, of the start-at-login box and of the language, which move the
// buttons down.
constexpr int kStartAtLoginRow = 360;
constexpr int kLanguageRow = 390;
constexpr int kAddedRows = kStartAtLoginRow + kLanguageRow;

// The choices of cmbLanguage, in the order of its items.
constexpr LanguageChoice kLanguageChoices[] = {LanguageChoice::kLocale, LanguageChoice::kJapanese,
                                               LanguageChoice::kEnglish};

std::string TrimmedText(const QLineEdit* box) { return Trim(U8(box->text())); }

// An enabled text box has the normal text-box background; a disabled one the button face.
void SetBoxEnabled(QLineEdit* box, bool enabled) {
  box->setEnabled(enabled);
  SetBoxBackground(box, enabled ? QApplication::palette(box).color(QPalette::Active, QPalette::Base)
                                : ButtonFace(box));
}

}  // namespace

frmOption* frmOption::Open() {
  // A closed one may still wait for its deletion: it is gone all the same.
  if (openDialog.isNull() || openDialog->isHidden()) openDialog = new frmOption();
  return openDialog.data();
}

frmOption::frmOption() {
  SetUpWindow(this, {.name = "frmOption",
                     .title = tr("Tidewell Client - ｵﾌﾟｼｮﾝ"),
                     .frame = kFixedFrame,
                     // Taller than designed, for the start-at-login box and the language.
                     .size = TwipSize(5220, 2970 + kAddedRows)});
  BuildControls();
  InstallKeyPreview(this);
}

void frmOption::BuildControls() {
  chkUseProxy = Place(new QCheckBox(tr("ﾌﾟﾛｷｼを使用する"), this), "chkUseProxy",
                      TwipRect(120, 120, 2400, 255));
  chkUseProxy->setToolTip(tr("チェックするとプロキシを経由して接続を行います"));
  Place(new QLabel(tr("ｱﾄﾞﾚｽ"), this), "Label1(0)", TwipRect(360, 480, 600, 255));
  txtProxyAddress = TextBox(this, "txtProxyAddress", TwipRect(960, 450, 2400, 300),
                            tr("プロキシのアドレスを指定します"));
  Place(new QLabel(tr("ﾎﾟｰﾄ"), this), "Label2", TwipRect(3480, 480, 480, 255));
  txtProxyPort = TextBox(this, "txtProxyPort", TwipRect(3960, 450, 1095, 300),
                         tr("プロキシのポート番号を指定します"));
  txtProxyPort->setMaxLength(6);

  Place(new QLabel(tr("新着確認間隔"), this), "Label3", TwipRect(120, 900, 1200, 255));
  txtReloadTime = TextBox(this, "txtReloadTime", TwipRect(1320, 870, 420, 300));
  txtReloadTime->setMaxLength(2);
  Place(new QLabel(tr("分ごと"), this), "Label4", TwipRect(1800, 900, 720, 255));

  chkUseWav = Place(new QCheckBox(tr("ポップアップ情報を取得したらWAVを鳴らす"), this), "chkUseWav",
                    TwipRect(120, 1290, 4920, 255));
  chkUseWav->setToolTip(tr("ポップアップ情報を受信した際にＷＡＶを鳴らします"));
  Place(new QLabel(tr("ﾌｧｲﾙ名"), this), "Label1(1)", TwipRect(360, 1650, 720, 255));
  txtWavFile = TextBox(this, "txtWavFile", TwipRect(1080, 1620, 3975, 300),
                       tr("ＷＡＶファイルを指定します"));

  chkStartMinimize = Place(new QCheckBox(tr("起動時は常に最小化"), this), "chkStartMinimize",
                           TwipRect(120, 2040, 4920, 255));
  chkStartMinimize->setToolTip(tr("チェックすると、起動時に自動的にタスクトレイに入ります"));
  chkStartAtLogin = Place(new QCheckBox(tr("ログイン時に起動する"), this), "chkStartAtLogin",
                          TwipRect(120, 2040 + kStartAtLoginRow, 4920, 255));
  chkStartAtLogin->setToolTip(tr("チェックすると、ログインした時に自動的に起動します"));

  const int languageTop = 2040 + kStartAtLoginRow + kLanguageRow - 30;
  Place(new QLabel(tr("言語"), this), "lblLanguage", TwipRect(120, languageTop + 30, 1200, 255));
  cmbLanguage = Place(new QComboBox(this), "cmbLanguage", TwipRect(1320, languageTop, 2400, 315));
  // Each language is named in its own words, so that a user who reads one finds it.
  cmbLanguage->addItems(
      {tr("システムの設定に従う"), QStringLiteral("日本語"), QStringLiteral("English")});
  cmbLanguage->setToolTip(tr("表示する言語です。次に起動した時から切り替わります"));

  const int buttonsTop = 2460 + kAddedRows;
  cmdOK = Place(new QPushButton(tr("ＯＫ"), this), "cmdOK", TwipRect(1320, buttonsTop, 1095, 375));
  cmdCancel =
      Place(new QPushButton(tr("ｷｬﾝｾﾙ"), this), "cmdCancel", TwipRect(2520, buttonsTop, 1095, 375));
  cmdUpdate =
      Place(new QPushButton(tr("更新"), this), "cmdUpdate", TwipRect(3720, buttonsTop, 1095, 375));

  BindLabels(this, {{"Label1(0)", "txtProxyAddress"},
                    {"Label2", "txtProxyPort"},
                    {"Label3", "txtReloadTime"},
                    {"Label1(1)", "txtWavFile"},
                    {"lblLanguage", "cmbLanguage"}});
  // The interval's unit stands after its box.
  txtReloadTime->setAccessibleDescription(tr("分ごと"));

  // Design-time state: both check boxes off, so their boxes start disabled.
  SetBoxEnabled(txtProxyAddress, false);
  SetBoxEnabled(txtProxyPort, false);
  SetBoxEnabled(txtWavFile, false);

  connect(chkUseProxy, &QCheckBox::toggled, this, &frmOption::chkUseProxy_Click);
  connect(chkUseWav, &QCheckBox::toggled, this, &frmOption::chkUseWav_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmOption::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOption::cmdCancel_Click);
  connect(cmdUpdate, &QPushButton::clicked, this, &frmOption::Apply);
}

void frmOption::chkUseProxy_Click() {
  SetBoxEnabled(txtProxyAddress, chkUseProxy->isChecked());
  SetBoxEnabled(txtProxyPort, chkUseProxy->isChecked());
}

void frmOption::chkUseWav_Click() { SetBoxEnabled(txtWavFile, chkUseWav->isChecked()); }

void frmOption::FillFromOptions() {
  chkStartMinimize->setChecked(Options.startMinimized);
  chkUseProxy->setChecked(Options.useProxy);
  SetBoxEnabled(txtProxyAddress, Options.useProxy);
  SetBoxEnabled(txtProxyPort, Options.useProxy);
  chkUseWav->setChecked(Options.useWav);
  SetBoxEnabled(txtWavFile, Options.useWav);
  txtProxyAddress->setText(Q(Options.proxyAddress));
  txtProxyPort->setText(Q(Options.proxyPort));
  txtReloadTime->setText(Q(Options.reloadTime));
  txtWavFile->setText(Q(Options.wavFile));
  chkStartAtLogin->setChecked(IsAutostartOn());
  FillLanguage();
}

void frmOption::FillLanguage() {
  const auto* chosen =
      std::find(std::begin(kLanguageChoices), std::end(kLanguageChoices), ReadLanguageChoice());
  cmbLanguage->setCurrentIndex(static_cast<int>(chosen - std::begin(kLanguageChoices)));
}

void frmOption::FillFirstRun() {
  LetUnLoadCancel(true);
  txtProxyPort->clear();
  SetBoxEnabled(txtProxyAddress, false);
  SetBoxEnabled(txtProxyPort, false);
  chkUseWav->setChecked(true);
  const OptionSet offered = FirstRunOptions();
  txtWavFile->setText(Q(offered.wavFile));
  txtReloadTime->setText(Q(offered.reloadTime));
  chkStartAtLogin->setChecked(IsAutostartOn());
  FillLanguage();
  cmdCancel->hide();
}

void frmOption::RunFirstRun() {
  frmOption* dialog = Open();
  dialog->FillFirstRun();
  dialog->show();
  const auto handle = reinterpret_cast<intptr_t>(dialog);
  while (IsFormOpen(handle)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool frmOption::ValidateOptions() {
  const OptionEntries entries{chkUseProxy->isChecked(), U8(txtProxyAddress->text()),
                              U8(txtProxyPort->text()), U8(txtReloadTime->text()),
                              chkUseWav->isChecked(),   U8(txtWavFile->text())};
  const std::optional<EntryFault> fault = FindEntryFault(entries);
  if (!fault) return true;
  ShowMessage(fault->message, MessageStyle::kStop);
  QLineEdit* boxes[] = {txtProxyAddress, txtProxyPort, txtReloadTime, txtWavFile};
  boxes[static_cast<int>(fault->field)]->setFocus();
  return false;
}

void frmOption::MarkFirstFault() {
  if (ValidateOptions()) return;
  if (auto* box = qobject_cast<QLineEdit*>(focusWidget())) box->selectAll();
}

bool frmOption::SaveOptions() {
  return RunUserCommand([this] {
    InStep(Tr(kOptionDataErrorText), [this] {
      Options.startMinimized = chkStartMinimize->isChecked();
      Options.useProxy = chkUseProxy->isChecked();
      Options.useWav = chkUseWav->isChecked();
      Options.proxyAddress = TrimmedText(txtProxyAddress);
      Options.proxyPort = TrimmedText(txtProxyPort);
      Options.reloadTime = TrimmedText(txtReloadTime);
      Options.wavFile = TrimmedText(txtWavFile);
      CurrentPlatform().SetPollInterval(ReloadIntervalMilliseconds(Options.reloadTime));
      CurrentPlatform().ResetPollTicks();
      WriteOptions(Options);
      if (chkStartAtLogin->isChecked() != IsAutostartOn()) {
        SetAutostart(chkStartAtLogin->isChecked(), ProgramPath());
      }
      SaveLanguage();
    });
  });
}

void frmOption::SaveLanguage() {
  const LanguageChoice choice = kLanguageChoices[cmbLanguage->currentIndex()];
  if (choice == ReadLanguageChoice()) return;
  WriteLanguageChoice(choice);
  if (UsersLanguage() == SpokenLanguage()) return;
  ShowMessage(U8(tr("表示する言語は次に起動した時から切り替わります。")),
              MessageStyle::kInformation);
}

bool frmOption::Apply() {
  BusyPointerOn();
  const bool applied = ValidateOptions() && SaveOptions();
  BusyPointerOff();
  return applied;
}

void frmOption::cmdOK_Click() {
  if (!Apply()) return;
  unloadCancel_ = false;
  close();
}

void frmOption::cmdCancel_Click() {
  unloadCancel_ = false;
  close();
}

bool frmOption::eventFilter(QObject* watched, QEvent* event) {
  if (PreviewedKey(this, watched, event) == Qt::Key_Escape) close();
  return QWidget::eventFilter(watched, event);
}

void frmOption::closeEvent(QCloseEvent* event) {
  if (unloadCancel_) {
    event->ignore();
  } else {
    event->accept();
  }
}

}  // namespace tdw
