// PollAllSites over 100 and 1,000 sites of the site farm (no latency), 20 postings each: the first
// poll, in which everything is new and every site takes the name its postings announce, and a
// second one, in which nothing is (CPU is the whole process's; the counters give the calls of the
// store file layer per site); and reception alone over 1,000 sites with nothing new, against
// histories of different lengths.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/poll_scheduler.h"
#include "client/reception.h"
#include "client/site_check.h"
#include "core/globals.h"
#include "core/quiet_platform.h"
#include "farm_sites.h"
#include "net/curl_easy.h"
#include "site_farm.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"

namespace tdw {
namespace {

class PollFixture {
 public:
  explicit PollFixture(int sites)
      : farm_(sites, std::chrono::milliseconds(0), bench::FarmDocument) {
    InstallPlatform(&platform_);
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-bench-XXXXXX").string();
    root_ = std::string(mkdtemp(pattern.data())) + "/";
    for (const std::string& host : farm_.hosts()) addresses_.push_back(host + "/info.txt");
  }
  ~PollFixture() {
    InstallPlatform(nullptr);
    std::filesystem::remove_all(root_);
  }

  // Fresh stores in a folder of their own: every site subscribed and unnamed, no history yet.
  void FreshStores(int run) {
    bench::MakeFarmDataFolder(root_ + std::to_string(run) + "/", addresses_,
                              bench::SiteNames::kUnnamed);
  }

 private:
  QuietPlatform platform_;
  bench::SiteFarm farm_;
  std::vector<std::string> addresses_;
  std::string root_;
};

// Counts the store file layer's calls while it lives.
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
  std::array<int64_t, static_cast<size_t>(FileOp::kAny) + 1> calls_{};
};

void BM_PollAllSitesFirst(benchmark::State& state) {
  const auto sites = static_cast<int>(state.range(0));
  PollFixture fixture(sites);
  int run = 0;
  std::optional<FileCallCounter> counter;
  for (auto _ : state) {
    state.PauseTiming();
    counter.reset();
    fixture.FreshStores(run++);
    counter.emplace();
    state.ResumeTiming();
    PollAllSites(RunOrigin::kTimer);
  }
  counter->Report(state, sites);
}
BENCHMARK(BM_PollAllSitesFirst)
    ->ArgName("sites")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_PollAllSitesNothingNew(benchmark::State& state) {
  const auto sites = static_cast<int>(state.range(0));
  PollFixture fixture(sites);
  fixture.FreshStores(0);
  PollAllSites(RunOrigin::kTimer);
  const FileCallCounter counter;
  for (auto _ : state) PollAllSites(RunOrigin::kTimer);
  counter.Report(state, sites);
}
BENCHMARK(BM_PollAllSitesNothingNew)
    ->ArgName("sites")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Reception alone, for the cost of the rule that a posting is announced once: one timer run for
// 1,000 sites whose histories hold `history` postings each, every document listing the newest 20
// postings: `fresh` of them not yet stored, the rest the newest of the history again. A dated
// posting that is not new is turned away by the newness rule at the latest posting; an undated one
// passes it and is found among the newest records of the history; a new one reads the rest of the
// history, once per site.
class ReceptionFixture {
 public:
  ReceptionFixture(int sites, int history, int fresh, bool dated) {
    InstallPlatform(&platform_);
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-bench-XXXXXX").string();
    root_ = std::string(mkdtemp(pattern.data())) + "/";
    ResetGlobals();
    DataDir = root_;
    CreateStoreFile("TDWSITE.HED");
    CreateStoreFile("TDWSITE.ARC");
    for (int s = 0; s < sites; ++s) {
      SiteEntry site;
      site.name = "site" + std::to_string(s);
      site.address = "s" + std::to_string(s) + ".example/info.txt";
      SiteTable.push_back(site);
      WriteSite(site, s);
    }
    CreateStoreFile(MessageFileName("MSG.HED", 0));
    CreateStoreFile(MessageFileName("MSG.ARC", 0));
    for (int p = 1; p <= history; ++p) WriteMessage(Posting(p, dated), p - 1, 0);
    for (const char* name : {"MSG.HED", "MSG.ARC"}) {
      std::filesystem::copy_file(DataDir + MessageFileName(name, 0), root_ + "template" + name);
    }
    RestoreHistories();
    for (int s = 0; s < sites; ++s) {
      CheckEntry row;
      row.address = SiteTable[static_cast<size_t>(s)].address;
      row.firstResult = static_cast<int32_t>(results_.size());
      row.resultCount = bench::kPostings;
      list_.push_back(row);
      const int newest = history + fresh;
      for (int p = newest; p > newest - bench::kPostings; --p)
        results_.push_back(Posting(p, dated));
    }
  }
  ~ReceptionFixture() {
    InstallPlatform(nullptr);
    ResetGlobals();
    std::filesystem::remove_all(root_);
  }

  // Every site's history as it was before any run.
  void RestoreHistories() const {
    for (size_t s = 0; s < SiteTable.size(); ++s) {
      for (const char* name : {"MSG.HED", "MSG.ARC"}) {
        std::filesystem::copy_file(root_ + "template" + name,
                                   DataDir + MessageFileName(name, static_cast<int32_t>(s)),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }

  void ReceiveOnce() const { ReceiveResults(list_, results_, RunOrigin::kTimer); }

 private:
  static PopupInfo Posting(int p, bool dated) {
    PopupInfo record;
    record.Subject = "お知らせ その" + std::to_string(p);
    if (dated) {
      char date[32];
      snprintf(date, sizeof date, "2024/01/01 %02d:%02d:00", p / 60, p % 60);
      record.UpdateDateTime = date;
    }
    record.URL = "http://www.example/";
    record.Body = "本文の一行目です。\r\n二行目です。\r\n";
    return record;
  }

  QuietPlatform platform_;
  std::string root_;
  CheckList list_;
  ResultList results_;
};

void BM_ReceiveNothingNew(benchmark::State& state) {
  const ReceptionFixture fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 0, state.range(2) != 0);
  for (auto _ : state) fixture.ReceiveOnce();
}
BENCHMARK(BM_ReceiveNothingNew)
    ->ArgNames({"sites", "history", "dated"})
    ->ArgsProduct({{1000}, {20, 200}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReceiveOneNewEach(benchmark::State& state) {
  const ReceptionFixture fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 1, state.range(2) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    fixture.RestoreHistories();
    state.ResumeTiming();
    fixture.ReceiveOnce();
  }
}
BENCHMARK(BM_ReceiveOneNewEach)
    ->ArgNames({"sites", "history", "dated"})
    ->ArgsProduct({{1000}, {20, 200}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tdw

int main(int argc, char** argv) {
  tdw::InitInternetLibrary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
