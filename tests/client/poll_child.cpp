// The program the poll sweep runs and kills: one user's poll of a data folder as the client makes
// it (start-up's repair and loading, then PollAllSites), printing on stdout, unbuffered, what the
// user would have been told. Its write points are the calls of the store file layer that change
// what a later start finds: writes, truncations, renames, links and deletions (a kill before any
// other call leaves what the kill before the next of these leaves). With --kill-at N it dies
// (SIGKILL) just before its Nth write point; with --full-at N every write point from the Nth on
// fails as on a full disk. Modes:
//
//   tdw_poll_child setup DIR HOST SITES   a site store of SITES sites at http://HOST/siteK.txt
//   tdw_poll_child add DIR HOST K COUNT   COUNT new sites more, from http://HOST/siteK.txt on
//   tdw_poll_child delete DIR ROW N       deletes record N of a site's history, as its window does
//   tdw_poll_child poll DIR [--kill-at N | --full-at N] [--report]
//
// poll prints "popup ROW SUBJECT" for every popup and "message TEXT" for every message box, and,
// at its end, "points N": the write points it went through. With --report it prints what the
// stores hold after the repair ("before") and after the poll ("after"): "posting ROW SUBJECT" for
// every readable posting, "unread ROW SUBJECT" for every posting that arrived and is unread,
// "damaged TEXT" for a store that cannot be read, "stray FILE" for a file of the data folder that
// no site owns.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/fetch_state.h"
#include "client/poll_scheduler.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/quiet_platform.h"
#include "net/curl_easy.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"

namespace tdw {
namespace {

void Print(const std::string& line) {
  const std::string text = line + "\n";
  // Unbuffered: what was printed before a kill is what the user saw.
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

class PrintingPlatform : public QuietPlatform {
 public:
  MessageAnswer MessageBox(const std::string& prompt, MessageStyle, const std::string&) override {
    Print("message " + prompt);
    return MessageAnswer::kOk;
  }
  void ShowPopup(const PopupInfo& record, int32_t site, const std::vector<uint64_t>&) override {
    Print("popup " + std::to_string(site) + " " + record.Subject);
  }
};

bool IsWritePoint(FileOp op) {
  return op == FileOp::kWrite || op == FileOp::kTruncate || op == FileOp::kMove ||
         op == FileOp::kLink || op == FileOp::kDelete;
}

// Sites first … first + count − 1 at http://HOST/siteK.txt, each still without a name and with
// an empty history, as the site dialog adds one.
void AddSites(const std::string& host, int first, int count) {
  for (int s = first; s < first + count; ++s) {
    SiteEntry site;
    site.name = "(サイト名未取得[" + std::to_string(s) + "])";
    site.address = host + "/site" + std::to_string(s) + ".txt";
    site.urlFollow = true;
    SiteTable.push_back(site);
    WriteSite(site, s);
    CreateStoreFile(MessageFileName(kMessageArchiveTemplate, s));
    CreateStoreFile(MessageFileName(kMessageHeaderTemplate, s));
  }
}

void Setup(const std::string& host, int sites) {
  CreateStoreFile(kSiteStoreHeader);
  CreateStoreFile(kSiteStoreArchive);
  AddSites(host, 0, sites);
}

void ReportSite(int32_t row, std::set<std::string>& owned) {
  const MessageFiles files = MessageFilesOf(row);
  owned.insert(files.header);
  owned.insert(files.archive);
  for (const std::string& side : SideFilesFor(SiteTable[static_cast<size_t>(row)].name)) {
    owned.insert(side);
  }
  try {
    const int32_t count = EntryCount(files.header);
    for (int32_t n = 0; n < count; ++n) {
      PopupInfo record;
      if (ReadMessage(record, n, row) == 0 && record.Kind != PostingKind::kNotice) {
        Print("posting " + std::to_string(row) + " " + record.Subject);
      }
    }
    for (const ArrivalPosting& arrival : ReadArrivalPostings(row)) {
      if (!arrival.arrival.read)
        Print("unread " + std::to_string(row) + " " + arrival.record.Subject);
    }
  } catch (const AppError& failure) {
    Print("damaged " + ErrorMessageText(failure));
  }
}

// What the stores hold, read as the client reads them.
void Report(const std::string& when) {
  Print(when);
  LoadArrivals(ArrivalFiles::kReadOnly);
  std::set<std::string> owned = {kSiteStoreHeader, kSiteStoreArchive, kFetchStateFileName,
                                 kSiteStatusFile.fileName, kSiteSettingsFile.fileName};
  for (int32_t row = 0; row < static_cast<int32_t>(SiteTable.size()); ++row) {
    ReportSite(row, owned);
  }
  for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
    const std::string name = file.path().filename().string();
    if (file.is_regular_file() && owned.count(name) == 0) Print("stray " + name);
  }
}

int Poll(const std::vector<std::string>& options) {
  int killAt = 0;
  int fullAt = 0;
  bool report = false;
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i] == "--kill-at") killAt = std::stoi(options.at(++i));
    if (options[i] == "--full-at") fullAt = std::stoi(options.at(++i));
    if (options[i] == "--report") report = true;
  }
  int points = 0;
  bool reporting = false;
  SetFileCallHook([&](FileOp op, const std::string&) {
    if (reporting || !IsWritePoint(op)) return;
    ++points;
    if (points == killAt) kill(getpid(), SIGKILL);
    if (fullAt != 0 && points >= fullAt) InjectFileFault(op, 1, ENOSPC);
  });
  RepairDataFolder();
  LoadSites();
  LoadArrivals(ArrivalFiles::kTidy);
  if (report) {
    // What the report opens are no points of the poll.
    reporting = true;
    Report("before");
    reporting = false;
  }
  PollAllSites(RunOrigin::kUser);
  SetFileCallHook({});
  ClearFileFault();
  if (report) Report("after");
  Print("points " + std::to_string(points));
  return 0;
}

}  // namespace
}  // namespace tdw

int main(int argc, char** argv) {
  using namespace tdw;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return 2;
  DataDir = args[1];
  if (!DataDir.ends_with('/')) DataDir += '/';
  InitInternetLibrary();
  PrintingPlatform platform;
  InstallPlatform(&platform);
  if (args[0] == "setup" && args.size() == 4) {
    Setup(args[2], std::stoi(args[3]));
    return 0;
  }
  if (args[0] == "add" && args.size() == 5) {
    LoadSites();
    AddSites(args[2], std::stoi(args[3]), std::stoi(args[4]));
    return 0;
  }
  if (args[0] == "delete" && args.size() == 4) {
    LoadSites();
    DeleteMessage(std::stoi(args[3]), std::stoi(args[2]));
    return 0;
  }
  if (args[0] == "poll") return Poll({args.begin() + 2, args.end()});
  return 2;
}
