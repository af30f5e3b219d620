// CheckSites over 100 sites, each served by its own loopback HTTP server with a three-posting
// document: the cost of one poll of a full site list, transfers and parsing included.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "client/site_check.h"
#include "core/globals.h"
#include "core/platform.h"
#include "net/curl_easy.h"
#include "support/fake_platform.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

constexpr size_t kSites = 100;

const char kDocument[] =
    "SiteName:Bench\r\nSubject:first\r\nUpdateDateTime:2026/12/03 00:00:00\r\n\r\none\r\n\x01\r\n"
    "Subject:second\r\nUpdateDateTime:2026/12/02 00:00:00\r\n\r\ntwo\r\n\x01\r\n"
    "Subject:third\r\nUpdateDateTime:2026/12/01 00:00:00\r\n\r\nthree\r\n";

void BM_CheckSites100LoopbackSites(benchmark::State& state) {
  InitInternetLibrary();
  test::FakePlatform platform;
  InstallPlatform(&platform);
  std::vector<std::unique_ptr<test::LoopbackHttpServer>> servers;
  CheckList list;
  for (size_t i = 0; i < kSites; ++i) {
    servers.push_back(std::make_unique<test::LoopbackHttpServer>());
    servers.back()->Serve("/popup.txt", test::HttpReply(200, kDocument));
    CheckEntry row;
    row.address = servers.back()->host() + "/popup.txt";
    list.push_back(row);
  }
  ResultList results;
  for (auto _ : state) {
    const bool reached = CheckSites(list, results);
    benchmark::DoNotOptimize(reached);
  }
  if (results.size() != 3 * kSites) state.SkipWithError("not every site was read");
  state.counters["sites/s"] = benchmark::Counter(static_cast<double>(kSites),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  InstallPlatform(nullptr);
}
BENCHMARK(BM_CheckSites100LoopbackSites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tdw
