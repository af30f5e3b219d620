/*
 * Shows the received postings as a tree, with a line for each site and its postings beneath.
 * postings_ keeps what was last read, by site name, and only_ can narrow the view to certain
 * digests; Fill rebuilds the tree from these two. Changes are gathered by ArrivalsChanged and read
 * by Refresh in a later turn of the event loop. The lines hold just a site name and a digest, from
 * which PostingOf finds the posting again when a command needs it. ShowArrivals is the way in: it
 * reuses the open window or makes and fills a new one.
 */
#include "ui/frm_arrivals.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "ui/controls.h"
#include "ui/frm_history.h"
#include "ui/frm_pop_up.h"
#include "ui/key_preview.h"
#include "ui/qt_text.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {

// Becomes null by itself when the window is deleted, so it never points to a destroyed one.
QPointer<frmArrivals> openWindow;

// What a line of the list holds beside its texts.
constexpr int kSiteRole = Qt::UserRole;        // the site's name
constexpr int kDigestRole = Qt::UserRole + 1;  // the posting's digest; none on a site's line

// The order must match the header labels set in BuildControls, as the values serve as column
// numbers.
enum Column { kSubjectColumn, kDateColumn, kTextColumn };

// The start of the body that a line shows: its first line that holds more than blanks.
constexpr qsizetype kTextShown = 60;

// Runs of blanks shrink to one: a body of an empty line and then "Hello    world" gives "Hello
// world". A body of blanks alone gives an empty text.
QString StartOfText(const std::string& body) {
  for (const std::string& line : SplitLines(body)) {
    const QString text = Q(line).simplified();
    if (!text.isEmpty()) return text.left(kTextShown);
  }
  return {};
}

// "YYYY/MM/DD hh:mm" of the posting's own date, as far as it has one.
QString DateShown(const std::string& date) { return Q(date).left(16); }

// Identifies a line across rebuilds of the tree, when the items themselves are destroyed. A site's
// own line has no digest, which sorts before any digest and so differs from each of its postings.
// The ordering lets std::set hold keys.
struct Key {
  std::string site;
  std::optional<uint64_t> digest;
  bool operator<(const Key& other) const {
    return std::tie(site, digest) < std::tie(other.site, other.digest);
  }
};

Key KeyOf(const QTreeWidgetItem* item) {
  // Fill sets no digest on a site's line, so the data comes back invalid there. That is the mark
  // of such a line, and it keeps a digest of 0 distinct from none.
  const QVariant digest = item->data(0, kDigestRole);
  return {U8(item->data(0, kSiteRole).toString()),
          digest.isValid() ? std::optional<uint64_t>(digest.toULongLong()) : std::nullopt};
}

}  // namespace

frmArrivals* frmArrivals::IfOpen() {
  // A closed one may still wait for its deletion: it is gone all the same.
  if (openWindow.isNull() || openWindow->isHidden()) return nullptr;
  return openWindow.data();
}

frmArrivals::frmArrivals() {
  SetUpWindow(this, {.name = "frmArrivals",
                     .title = tr("Tidewell Client - 新着一覧"),
                     .frame = kMinimizableFrame,
                     .size = TwipSize(7275, 5250)});
  BuildControls();
  InstallKeyPreview(this);
}

void frmArrivals::BuildControls() {
  lblSummary = Place(new QLabel(this), "lblSummary", TwipRect(120, 150, 5400, 270));
  cmdShowAll =
      Place(new QPushButton(tr("全て表示"), this), "cmdShowAll", TwipRect(5640, 90, 1515, 375));
  cmdShowAll->setToolTip(tr("受信したすべての新着を表示します"));
  // Stays hidden until ShowSummary finds a filter in force.
  cmdShowAll->hide();

  tvwArrivals = Place(new QTreeWidget(this), "tvwArrivals", TwipRect(120, 540, 7035, 4020));
  tvwArrivals->setHeaderLabels({tr("件名"), tr("日時"), tr("内容")});
  tvwArrivals->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvwArrivals->setUniformRowHeights(true);
  tvwArrivals->setAllColumnsShowFocus(true);
  tvwArrivals->setToolTip(tr("受信した新着の一覧です　太字はまだ読んでいない新着です"));
  tvwArrivals->setAccessibleName(tr("新着一覧"));
  tvwArrivals->header()->setStretchLastSection(true);
  // A site's postings stand a little in from its line, so that the subjects keep their room.
  tvwArrivals->setIndentation(Px(210));
  tvwArrivals->setColumnWidth(kSubjectColumn, Px(3150));
  tvwArrivals->setColumnWidth(kDateColumn, Px(1950));

  const int top = 4680;
  cmdOpen = Place(new QPushButton(tr("開く"), this), "cmdOpen", TwipRect(120, top, 1215, 405));
  cmdMarkRead =
      Place(new QPushButton(tr("既読にする"), this), "cmdMarkRead", TwipRect(1575, top, 1215, 405));
  cmdMarkAllRead = Place(new QPushButton(tr("全て既読"), this), "cmdMarkAllRead",
                         TwipRect(3030, top, 1215, 405));
  cmdHistory =
      Place(new QPushButton(tr("履歴"), this), "cmdHistory", TwipRect(4485, top, 1215, 405));
  cmdClose = Place(new QPushButton(tr("閉じる"), this), "cmdClose", TwipRect(5940, top, 1215, 405));
  cmdOpen->setToolTip(tr("選んだ新着をポップアップ情報のウィンドウで開きます"));
  cmdMarkRead->setToolTip(tr("選んだ新着を読んだことにします"));
  cmdMarkAllRead->setToolTip(tr("一覧の新着をすべて読んだことにします"));
  cmdHistory->setToolTip(tr("選んだ新着のサイトの履歴を開きます"));

  setTabOrder(tvwArrivals, cmdOpen);
  setTabOrder(cmdOpen, cmdMarkRead);
  setTabOrder(cmdMarkRead, cmdMarkAllRead);
  setTabOrder(cmdMarkAllRead, cmdHistory);
  setTabOrder(cmdHistory, cmdClose);
  // The button at the top comes last in the order, so the keyboard goes from the list straight to
  // the commands for its lines.
  setTabOrder(cmdClose, cmdShowAll);

  // A double click on a site's line is left to the tree, which folds or unfolds it. OpenCurrent
  // would toggle the line a second time.
  connect(tvwArrivals, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (PostingOf(item) != nullptr) OpenCurrent();
  });
  connect(cmdOpen, &QPushButton::clicked, this, &frmArrivals::OpenCurrent);
  connect(cmdMarkRead, &QPushButton::clicked, this, &frmArrivals::MarkSelectedRead);
  connect(cmdMarkAllRead, &QPushButton::clicked, this, &frmArrivals::MarkAllRead);
  connect(cmdHistory, &QPushButton::clicked, this, &frmArrivals::OpenHistoryOfCurrent);
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  // An empty list of digests lifts the filter.
  connect(cmdShowAll, &QPushButton::clicked, this, [this] { ShowOnly({}); });
}

// A number outside the table, such as -1, makes every site stale. Otherwise the name is noted
// rather than the number, since the number may stand for another site by the time Refresh runs.
void frmArrivals::ArrivalsChanged(int32_t site) {
  if (site < 0 || static_cast<size_t>(site) >= SiteTable.size()) {
    allStale_ = true;
  } else {
    stale_.insert(SiteTable[static_cast<size_t>(site)].name);
  }
  // Several changes in one turn of the event loop cost one refresh: three calls in a row add up to
  // three names but start a single timer. The flag drops before Refresh, so a change reported
  // during the reading starts a new one.
  if (refreshDue_) return;
  refreshDue_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshDue_ = false;
    Refresh();
  });
}

void frmArrivals::Refresh() {
  RunUserCommand([this] {
    // What changes while this reads (a posting found gone) is read again at the next turn.
    const bool all = std::exchange(allStale_, false);
    const std::set<std::string> stale = std::exchange(stale_, {});
    if (all) {
      postings_.clear();
      for (ArrivalPosting& posting : ReadAllArrivalPostings()) {
        postings_[posting.siteName].push_back(std::move(posting));
      }
    }
    // After a full read the single names have nothing to add, so the loop then runs over an empty
    // set.
    for (const std::string& name : all ? std::set<std::string>{} : stale) {
      // A site that has left the table reads as an empty list, which removes its postings from the
      // window.
      const std::optional<int32_t> site = SiteWithName(name);
      try {
        std::vector<ArrivalPosting> read =
            site ? ReadArrivalPostings(*site) : std::vector<ArrivalPosting>{};
        if (read.empty()) {
          postings_.erase(name);
        } else {
          postings_[name] = std::move(read);
        }
      } catch (const AppError&) {
        // A history that cannot be read keeps what the window last read of it.
      }
    }
    Fill();
  });
}

void frmArrivals::Fill() {
  // The current line and the selection are noted as keys first, because clearing the tree destroys
  // its items.
  std::optional<Key> current;
  if (const QTreeWidgetItem* item = tvwArrivals->currentItem()) current = KeyOf(item);
  std::set<Key> selected;
  for (const QTreeWidgetItem* item : tvwArrivals->selectedItems()) selected.insert(KeyOf(item));

  // The sites, the one whose newest listed posting arrived last first.
  std::vector<std::pair<std::string, std::vector<const ArrivalPosting*>>> groups;
  // The groups hold pointers into postings_, which must not change until the lines are built.
  for (const auto& [name, postings] : postings_) {
    std::vector<const ArrivalPosting*> listed;
    for (const ArrivalPosting& posting : postings) {
      if (!only_ || only_->count(posting.arrival.digest) != 0) listed.push_back(&posting);
    }
    // A site of which the filter leaves nothing gets no line. This also guarantees that front()
    // below has an element.
    if (!listed.empty()) groups.emplace_back(name, std::move(listed));
  }
  // front() counts as a site's newest posting, so each list in postings_ must run from newest to
  // oldest. Sites with equal times keep their order from postings_.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    return a.second.front()->arrival.time > b.second.front()->arrival.time;
  });

  tvwArrivals->clear();
  int32_t listed = 0;
  int32_t unread = 0;
  QTreeWidgetItem* restored = nullptr;
  QTreeWidgetItem* firstPosting = nullptr;
  const auto restore = [&](QTreeWidgetItem* item) {
    const Key key = KeyOf(item);
    // Key has no equality operator, so two keys are equal when neither is less than the other. If
    // the line is gone, restored stays null.
    if (current && !(key < *current) && !(*current < key)) restored = item;
    if (selected.count(key) != 0) item->setSelected(true);
  };
  for (const auto& [name, postings] : groups) {
    const auto unreadHere = static_cast<int32_t>(
        std::count_if(postings.begin(), postings.end(),
                      [](const ArrivalPosting* p) { return !p->arrival.read; }));
    // The item is made inside the tree, since spanning, expanding and selecting take effect only
    // on an item that already belongs to one.
    auto* group = new QTreeWidgetItem(tvwArrivals);
    group->setText(kSubjectColumn, tr("%1　（未読 %n 件）", nullptr, unreadHere).arg(Q(name)));
    group->setData(0, kSiteRole, Q(name));
    group->setFirstColumnSpanned(true);
    group->setExpanded(true);
    restore(group);
    for (const ArrivalPosting* posting : postings) {
      auto* line = new QTreeWidgetItem(group);
      line->setText(kSubjectColumn, Q(posting->record.Subject));
      line->setText(kDateColumn, DateShown(posting->record.UpdateDateTime));
      line->setText(kTextColumn, StartOfText(posting->record.Body));
      line->setToolTip(kSubjectColumn, Q(posting->record.Subject));
      line->setData(0, kSiteRole, Q(name));
      // Stored as the type that KeyOf reads back, so all 64 bits of the digest survive.
      line->setData(0, kDigestRole, QVariant::fromValue<qulonglong>(posting->arrival.digest));
      QFont font = line->font(kSubjectColumn);
      font.setBold(!posting->arrival.read);
      for (const int column : {kSubjectColumn, kDateColumn, kTextColumn}) {
        line->setFont(column, font);
      }
      if (firstPosting == nullptr) firstPosting = line;
      restore(line);
    }
    // Only postings are counted, not the sites' lines: two sites with three and four postings give
    // 7.
    listed += static_cast<int32_t>(postings.size());
    unread += unreadHere;
  }
  // The line that was current before wins. Without it the first posting is taken, not the site's
  // line above it.
  QTreeWidgetItem* currentItem = restored != nullptr ? restored : firstPosting;
  if (currentItem != nullptr) {
    // NoUpdate leaves the restored selection alone; setting the current item plainly would reduce
    // it to that one line.
    tvwArrivals->setCurrentItem(currentItem, 0, QItemSelectionModel::NoUpdate);
    // If nothing of the old selection is left, the current line is selected, so that the commands
    // have something to work on.
    if (tvwArrivals->selectedItems().isEmpty()) currentItem->setSelected(true);
  }
  ShowSummary(listed, unread);
}

void frmArrivals::ShowSummary(int32_t listed, int32_t unread) {
  // Under a filter the text gives the number of listed postings, read or not; otherwise it gives
  // the number of unread ones.
  if (only_) {
    lblSummary->setText(tr("ウィンドウを開かずに受信した新着 %n 件", nullptr, listed));
  } else if (listed == 0) {
    lblSummary->setText(tr("受信した新着はありません"));
  } else {
    lblSummary->setText(tr("未読 %n 件", nullptr, unread));
  }
  cmdShowAll->setVisible(only_.has_value());
}

void frmArrivals::ShowOnly(const std::vector<uint64_t>& digests) {
  if (digests.empty()) {
    only_.reset();
  } else {
    only_.emplace(digests.begin(), digests.end());
  }
  // Current line and selection are dropped before Fill can note them. The new view thus starts at
  // its first posting instead of a place kept from the old one.
  tvwArrivals->clearSelection();
  tvwArrivals->setCurrentItem(nullptr);
  Fill();
}

// Makes the site's first posting the current line. If the site is not listed, selection and
// position stay as they are.
void frmArrivals::GoToSite(const std::string& siteName) {
  for (int i = 0; i < tvwArrivals->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tvwArrivals->topLevelItem(i);
    if (KeyOf(group).site != siteName || group->childCount() == 0) continue;
    tvwArrivals->clearSelection();
    tvwArrivals->setCurrentItem(group->child(0));
    // Scrolls to the site's line, not to the posting, so that the name stands at the top with the
    // postings below it.
    tvwArrivals->scrollToItem(group, QAbstractItemView::PositionAtTop);
    return;
  }
}

// Gives null for no item, for a site's line and for a posting no longer held. The pointer leads
// into postings_ and is good only until the next Refresh, so a caller that triggers other work
// must copy first.
const ArrivalPosting* frmArrivals::PostingOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  const Key key = KeyOf(item);
  if (!key.digest) return nullptr;
  const auto found = postings_.find(key.site);
  if (found == postings_.end()) return nullptr;
  for (const ArrivalPosting& posting : found->second) {
    if (posting.arrival.digest == *key.digest) return &posting;
  }
  return nullptr;
}

void frmArrivals::MarkRead(const std::vector<const ArrivalPosting*>& postings) {
  // Names and digests are copied out before any marking starts, so the loop below no longer
  // depends on the pointers. Postings already read are left out, and each site gets one call with
  // all its digests.
  std::map<std::string, std::vector<uint64_t>> bySite;
  for (const ArrivalPosting* posting : postings) {
    if (!posting->arrival.read) bySite[posting->siteName].push_back(posting->arrival.digest);
  }
  RunUserCommand([&] {
    for (const auto& [name, digests] : bySite) MarkArrivalsRead(name, digests);
  });
}

void frmArrivals::OpenCurrent() {
  QTreeWidgetItem* item = tvwArrivals->currentItem();
  if (item == nullptr) return;
  const ArrivalPosting* posting = PostingOf(item);
  // On a site's line, opening means folding or unfolding it.
  if (posting == nullptr) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  const std::optional<int32_t> site = SiteWithName(posting->siteName);
  if (!site) return;
  // The posting is copied: marking it read reads the window's postings again.
  const ArrivalPosting opened = *posting;
  // The user asked for it: it takes the keyboard, and no announcement's room on the screen.
  tdw::ShowPopup(opened.record, *site, {}, PopupOpening::kByUser);
  MarkRead({&opened});
}

void frmArrivals::MarkSelectedRead() {
  std::vector<const ArrivalPosting*> chosen;
  for (const QTreeWidgetItem* item : tvwArrivals->selectedItems()) {
    if (const ArrivalPosting* posting = PostingOf(item)) {
      chosen.push_back(posting);
      continue;
    }
    // A site's line stands for its postings.
    for (int i = 0; i < item->childCount(); ++i) {
      if (const ArrivalPosting* posting = PostingOf(item->child(i))) chosen.push_back(posting);
    }
  }
  // With no posting from the selection, the current line is tried. If that is a site's line,
  // nothing is marked.
  if (chosen.empty()) {
    if (const ArrivalPosting* posting = PostingOf(tvwArrivals->currentItem())) {
      chosen.push_back(posting);
    }
  }
  MarkRead(chosen);
}

// Goes by the lines in the tree, not by postings_, so under a filter only the listed postings
// become read. Folded sites are included.
void frmArrivals::MarkAllRead() {
  std::vector<const ArrivalPosting*> listed;
  QTreeWidgetItemIterator it(tvwArrivals);
  for (; *it != nullptr; ++it) {
    if (const ArrivalPosting* posting = PostingOf(*it)) listed.push_back(posting);
  }
  MarkRead(listed);
}

void frmArrivals::OpenHistoryOfCurrent() {
  const QTreeWidgetItem* item = tvwArrivals->currentItem();
  if (item == nullptr) return;
  // Works on a site's line as well as on a posting, since both carry the site's name.
  const std::optional<int32_t> site = SiteWithName(KeyOf(item).site);
  if (!site) return;
  RunUserCommand([&] { ShowHistory(*site); });
}

// Return and Space count only while the list has the focus, so that on a button they still press
// that button. Escape closes the window from anywhere in it.
void frmArrivals::Form_KeyDown(int key) {
  if (key == Qt::Key_Escape) {
    close();
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tvwArrivals->hasFocus()) {
    OpenCurrent();
  } else if (key == Qt::Key_Space && tvwArrivals->hasFocus()) {
    MarkSelectedRead();
  }
}

bool frmArrivals::eventFilter(QObject* watched, QEvent* event) {
  if (const int key = PreviewedKey(this, watched, event)) {
    Form_KeyDown(key);
    // The list's own use of these keys (selecting, searching) would undo what they did here.
    const bool onList = tvwArrivals->hasFocus() &&
                        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
    // Returning true stops the event here. Other keys, and Return or Space outside the list, go on
    // to the control.
    if (key == Qt::Key_Escape || onList) return true;
  }
  return QWidget::eventFilter(watched, event);
}

frmArrivals* ShowArrivals(const std::vector<uint64_t>& only) {
  frmArrivals* window = frmArrivals::IfOpen();
  // Only a new window reads the postings here; an open one is kept current by ArrivalsChanged. The
  // filter is set in both cases, so an empty `only` also lifts one left from an earlier call.
  if (window == nullptr) {
    window = new frmArrivals();
    openWindow = window;
    window->Refresh();
  }
  window->ShowOnly(only);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace tdw
