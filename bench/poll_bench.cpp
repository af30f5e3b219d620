// PollAllSites over 100 sites on a loopback HTTP server, 20 postings each: the first poll, in
// which everything is new, and a second one, in which nothing is.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "client/poll_scheduler.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/platform.h"
#include "net/curl_easy.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

constexpr int kSites = 100;
constexpr int kPostings = 20;

// A desktop that shows nothing.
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
  int32_t SiteLineCount() override { return kSites; }
  void ClearSiteLines() override {}
  void ShowPopup(const PopupInfo&, int32_t) override {}
  void HistoryChanged(int32_t) override {}
  void SetPollInterval(int32_t) override {}
  void ResetPollTicks() override {}
  bool IsWindowOpen(intptr_t) override { return false; }
  int32_t OpenWindowCount() override { return 0; }
  void CloseOtherWindows() override {}
};

std::string PopupFile(int site) {
  std::string text;
  for (int p = kPostings; p >= 1; --p) {
    if (!text.empty()) text += "\x01\r\n";
    char date[32];
    snprintf(date, sizeof date, "2024/01/%02d 12:00:00", p);
    text += "SiteName:サイト" + std::to_string(site) + "\r\nSubject:お知らせ その" +
            std::to_string(p) + "\r\nUpdateDateTime:" + date +
            "\r\nURL:http://www.example/\r\n\r\n本文の一行目です。\r\n二行目です。\r\n";
  }
  return Cp932Encode(text);
}

class PollFixture {
 public:
  PollFixture() {
    InstallPlatform(&platform_);
    for (int s = 0; s < kSites; ++s) {
      server_.Serve("/site" + std::to_string(s) + ".txt", test::HttpReply(200, PopupFile(s)));
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-bench-XXXXXX").string();
    root_ = std::string(mkdtemp(pattern.data())) + "/";
  }
  ~PollFixture() {
    InstallPlatform(nullptr);
    std::filesystem::remove_all(root_);
  }

  // Fresh stores in a folder of their own: every site subscribed, no history yet.
  void FreshStores(int run) {
    ResetGlobals();
    Options.popupDialog = 1;
    DataDir = root_ + std::to_string(run) + "/";
    std::filesystem::create_directories(DataDir);
    CreateStoreFile("TDWSITE.HED");
    CreateStoreFile("TDWSITE.ARC");
    for (int s = 0; s < kSites; ++s) {
      SiteEntry site;
      site.name = "site" + std::to_string(s);
      site.address = server_.host() + "/site" + std::to_string(s) + ".txt";
      site.urlFollow = 1;
      SiteTable.push_back(site);
      WriteSite(site, s);
      CreateStoreFile(MessageFileName("MSG.HED", s));
      CreateStoreFile(MessageFileName("MSG.ARC", s));
    }
  }

 private:
  QuietPlatform platform_;
  test::LoopbackHttpServer server_;
  std::string root_;
};

void BM_PollAllSitesFirst(benchmark::State& state) {
  PollFixture fixture;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.FreshStores(run++);
    state.ResumeTiming();
    PollAllSites(1);
  }
}
BENCHMARK(BM_PollAllSitesFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PollAllSitesNothingNew(benchmark::State& state) {
  PollFixture fixture;
  fixture.FreshStores(0);
  PollAllSites(1);
  for (auto _ : state) PollAllSites(1);
}
BENCHMARK(BM_PollAllSitesNothingNew)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tdw

int main(int argc, char** argv) {
  tdw::InitInternetLibrary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
