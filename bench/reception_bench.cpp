// Reception alone, without the network: the records of one run of N sites, 20 postings each, taken
// into fresh stores (the first poll: everything new, appended) and the same records again (nothing
// new). What a poll costs on the store side: CPU of the process, wall time (syncs included), and
// the calls of the store file layer per site.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "client/reception.h"
#include "client/site_check.h"
#include "core/globals.h"
#include "core/platform.h"
#include "formats/popup_info_parser.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"
#include "storage/store_session.h"

namespace tdw {
namespace {

// Stores prepares one check list with its results in memory and runs ReceiveResults on them
// against store files in a temporary folder, while FileCallCounter tallies the file calls through
// a hook. Fresh has to run before the first Receive, as it fills the site table and creates the
// files. The options, data folder, site table, platform and hook are shared by the whole process,
// so only one Stores and one counter can be in use at a time.
constexpr int kPostings = 20;

// Answers every request at once and shows nothing, so no dialog, sound or popup can hold up the
// run or add to its time.
class QuietPlatform : public Platform {
 public:
  int16_t MessageBox(const std::string&, int16_t, const std::string&) override { return kAnswerOk; }
  void DoEvents() override {}
  void BusyPointer(bool) override {}
  void ShellOpen(const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void AppendSiteLine(const std::string&) override {}
  void ReplaceSiteLine(int32_t, const std::string&) override {}
  void RemoveSiteLine(int32_t) override {}
  // The line calls above do nothing, so the count comes from SiteTable; a fixed number would
  // disagree with the table once Fresh has filled it.
  int32_t SiteLineCount() override { return static_cast<int32_t>(SiteTable.size()); }
  void ClearSiteLines() override {}
  void ShowPopup(const PopupInfo&, int32_t, int32_t) override {}
  void HistoryChanged(int32_t) override {}
  void SetPollInterval(int32_t) override {}
  void ResetPollTicks() override {}
  bool IsWindowOpen(intptr_t) override { return false; }
  int32_t OpenWindowCount() override { return 0; }
  void CloseOtherWindows() override {}
};

// Postings of about 300 characters, the newest first, as a document lists them.
ResultList Postings() {
  std::string text;
  for (int p = kPostings; p >= 1; --p) {
    // The \x01 line stands between postings, not after the last one.
    if (!text.empty()) text += "\x01\r\n";
    char date[32];
    snprintf(date, sizeof date, "2024/01/%02d 12:00:00", p);
    text += "Subject:お知らせ その" + std::to_string(p) + "\r\nUpdateDateTime:" + date +
            "\r\nURL:http://www.example/\r\n\r\n" + std::string(120, 'x') +
            "\r\n本文の一行目です。本文の一行目です。本文の一行目です。\r\n二行目です。\r\n";
  }
  ResultList records;
  std::string_view rest = text;
  // ParsePopupInfo moves the start of rest past the posting it has read, so the loop makes one
  // record per posting and ends when the text is used up.
  while (!rest.empty()) {
    PopupInfo record;
    ParsePopupInfo(rest, record);
    records.push_back(record);
  }
  return records;
}

class Stores {
 public:
  explicit Stores(int sites) : sites_(sites) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-bench-XXXXXX").string();
    root_ = std::string(mkdtemp(pattern.data())) + "/";
    // The platform is installed by address and belongs to this object, so the destructor
    // uninstalls it before the member goes away.
    InstallPlatform(&platform_);
    const ResultList postings = Postings();
    for (int s = 0; s < sites_; ++s) {
      CheckEntry row;
      row.address = "site" + std::to_string(s) + ".example/info.txt";
      // The index in results_ where this site's postings begin: 0 for the first site, 20 for the
      // second, 40 for the third.
      row.firstResult = static_cast<int32_t>(results_.size());
      row.outcome = FetchOutcome::kDocument;
      list_.push_back(row);
      results_.insert(results_.end(), postings.begin(), postings.end());
    }
    // A closing row without a site, whose firstResult marks the end of the last site's postings:
    // 20,000 for 1,000 sites.
    list_.push_back(CheckEntry{});
    list_.back().firstResult = static_cast<int32_t>(results_.size());
  }
  ~Stores() {
    InstallPlatform(nullptr);
    std::filesystem::remove_all(root_);
  }

  // Each run number gets a folder of its own, so no history of an earlier run is found; the
  // folders stay until the destructor removes the root. ResetGlobals comes first because the lines
  // after it set globals.
  void Fresh(int run) {
    ResetGlobals();
    Options.popupDialog = 1;
    DataDir = root_ + std::to_string(run) + "/";
    std::filesystem::create_directories(DataDir);
    const StoreSession session;
    CreateStoreFile("TDWSITE.HED");
    CreateStoreFile("TDWSITE.ARC");
    for (int s = 0; s < sites_; ++s) {
      SiteEntry site;
      site.name = "site" + std::to_string(s);
      // Taken from list_, so that entry s of the site table and row s of the check list have the
      // same address.
      site.address = list_[static_cast<size_t>(s)].address;
      SiteTable.push_back(site);
      WriteSite(site, s);
      CreateStoreFile(MessageFileName(kMessageHeaderTemplate, s));
      CreateStoreFile(MessageFileName(kMessageArchiveTemplate, s));
    }
  }

  void Receive() { ReceiveResults(list_, results_, 1); }

 private:
  int sites_;
  std::string root_;
  QuietPlatform platform_;
  CheckList list_;
  ResultList results_;
};

// Counts calls by kind from construction to destruction. The hook holds this object's address,
// which is why copying is ruled out.
class FileCallCounter {
 public:
  FileCallCounter() {
    SetFileCallHook([this](FileOp op, const std::string&) { ++calls_[static_cast<size_t>(op)]; });
  }
  ~FileCallCounter() { SetFileCallHook({}); }
  FileCallCounter(const FileCallCounter&) = delete;
  FileCallCounter& operator=(const FileCallCounter&) = delete;

  void Report(benchmark::State& state, int sites) const {
    const double perSite = static_cast<double>(state.iterations()) * sites;
    for (const auto& [name, op] : {std::pair{"opens", FileOp::kOpen},
                                   {"reads", FileOp::kRead},
                                   {"writes", FileOp::kWrite},
                                   {"syncs", FileOp::kSync}}) {
      state.counters[std::string(name) + "/site"] =
          static_cast<double>(calls_[static_cast<size_t>(op)]) / perSite;
    }
  }

 private:
  // Indexed by the FileOp value, with room for each value up to and including kAny.
  std::array<int64_t, static_cast<size_t>(FileOp::kAny) + 1> calls_{};
};

void BM_ReceiveFirst(benchmark::State& state) {
  const auto sites = static_cast<int>(state.range(0));
  Stores stores(sites);
  int run = 0;
  std::optional<FileCallCounter> counter;
  for (auto _ : state) {
    state.PauseTiming();
    // The old hook is gone before Fresh creates the stores and the new one is set after it, so the
    // calls of the setup are not counted, just as its time is not.
    counter.reset();
    stores.Fresh(run++);
    counter.emplace();
    state.ResumeTiming();
    stores.Receive();
  }
  counter->Report(state, sites);
}
// Real time is reported because waiting for syncs uses hardly any CPU and would otherwise not
// show.
BENCHMARK(BM_ReceiveFirst)
    ->ArgName("sites")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ReceiveNothingNew(benchmark::State& state) {
  const auto sites = static_cast<int>(state.range(0));
  Stores stores(sites);
  stores.Fresh(0);
  // Stores all the postings before the counter exists, so the loop meets only postings that are
  // already in the history.
  stores.Receive();
  // One counter spans the whole loop, which fits the divisor in Report: 6,000 reads in 3
  // iterations over 1,000 sites give 2 reads per site.
  const FileCallCounter counter;
  for (auto _ : state) stores.Receive();
  counter.Report(state, sites);
}
BENCHMARK(BM_ReceiveNothingNew)
    ->ArgName("sites")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace tdw

BENCHMARK_MAIN();
