// CheckSites over 100 sites of the site farm (no latency), each serving a three-posting document:
// the cost of one poll of a full site list, transfers and parsing included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "client/site_check.h"
#include "core/globals.h"
#include "core/quiet_platform.h"
#include "net/curl_easy.h"
#include "site_farm.h"

namespace tdw {
namespace {

constexpr int kSites = 100;

std::string Document(int) {
  return "SiteName:Bench\r\nSubject:first\r\nUpdateDateTime:2026/12/03 00:00:00\r\n\r\none\r\n"
         "\x01\r\nSubject:second\r\nUpdateDateTime:2026/12/02 00:00:00\r\n\r\ntwo\r\n\x01\r\n"
         "Subject:third\r\nUpdateDateTime:2026/12/01 00:00:00\r\n\r\nthree\r\n";
}

void BM_CheckSites100LoopbackSites(benchmark::State& state) {
  InitInternetLibrary();
  QuietPlatform platform;
  InstallPlatform(&platform);
  const bench::SiteFarm farm(kSites, std::chrono::milliseconds(0), Document);
  CheckList list;
  for (const std::string& host : farm.hosts()) {
    CheckEntry row;
    row.address = host + "/popup.txt";
    list.push_back(row);
  }
  ResultList results;
  for (auto _ : state) {
    const bool reached = CheckSites(list, results);
    benchmark::DoNotOptimize(reached);
  }
  if (results.size() != 3 * static_cast<size_t>(kSites)) {
    state.SkipWithError("not every site was read");
  }
  state.counters["sites/s"] = benchmark::Counter(static_cast<double>(kSites),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  InstallPlatform(nullptr);
}
BENCHMARK(BM_CheckSites100LoopbackSites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tdw
