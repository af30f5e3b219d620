// One poll of N loopback sites that answer after a set latency (the site farm): one site after
// another (transfer cap 1) against all at once (the built cap), the first poll (20 new postings a
// site), a poll with nothing new (the same documents again) and one with nothing new because every
// site answers 304, beside curl --parallel fetching the same documents in the same run (with each
// transfer cap the client is measured with, and with curl's 256). Prints a Markdown table: wall
// time, CPU time, peak RSS and the longest stretch the user-interface thread went without an event
// turn (a timer on it would have been late by that much).
//
//   build/bench/tdw_poll_farm_bench [--sites 100,1000] [--latency-ms 50] [--one-by-one-max 1000]
//                                   [--caps 64,256]
// --caps lists the transfer caps of the "all at once" rows (default: the built cap and curl's 256).
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/poll_scheduler.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/quiet_platform.h"
#include "net/curl_easy.h"
#include "net/transfer_settings.h"
#include "site_farm.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPostings = 20;

std::string PopupFile() {
  std::string text;
  for (int p = kPostings; p >= 1; --p) {
    if (!text.empty()) text += "\x01\r\n";
    char date[32];
    snprintf(date, sizeof date, "2024/01/%02d 12:00:00", p);
    text += "Subject:お知らせ その" + std::to_string(p) + "\r\nUpdateDateTime:" + date +
            "\r\nURL:http://www.example/\r\n\r\n本文の一行目です。\r\n二行目です。\r\n";
  }
  return Cp932Encode(text);
}

// A desktop that shows nothing and notes the longest time between two event turns.
class TimingPlatform : public QuietPlatform {
 public:
  void StartWatch() {
    last_ = Clock::now();
    longest_ = Clock::duration::zero();
  }
  double LongestBlockMs() {
    DoEvents();
    return std::chrono::duration<double, std::milli>(longest_).count();
  }
  void DoEvents() override {
    const auto now = Clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  // The time spent asleep is no block: the thread would handle an event at once.
  void WaitForEvents() override {
    DoEvents();
    QuietPlatform::WaitForEvents();
    last_ = Clock::now();
  }

 private:
  Clock::time_point last_;
  Clock::duration longest_{};
};

struct Figures {
  double wallS = 0;
  double cpuS = 0;
  double peakMb = 0;
  double blockMs = -1;  // -1: not measured
};

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resets the peak resident size so the next reading covers only what follows.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void FreshStores(const std::string& folder, const std::vector<std::string>& hosts,
                 const std::string& path) {
  ResetGlobals();
  Options.popupDialog = true;
  DataDir = folder;
  std::filesystem::create_directories(DataDir);
  CreateStoreFile("TDWSITE.HED");
  CreateStoreFile("TDWSITE.ARC");
  for (size_t s = 0; s < hosts.size(); ++s) {
    SiteEntry site;
    site.name = "site" + std::to_string(s);
    site.address = hosts[s] + path;
    site.urlFollow = true;
    SiteTable.push_back(site);
    WriteSite(site, static_cast<int32_t>(s));
    CreateStoreFile(MessageFileName("MSG.HED", static_cast<int32_t>(s)));
    CreateStoreFile(MessageFileName("MSG.ARC", static_cast<int32_t>(s)));
  }
}

Figures TimedPoll(TimingPlatform& platform) {
  ResetPeakRss();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = Clock::now();
  platform.StartWatch();
  PollAllSites(RunOrigin::kTimer);
  Figures figures;
  figures.blockMs = platform.LongestBlockMs();
  figures.wallS = std::chrono::duration<double>(Clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  figures.cpuS = CpuSeconds(after) - CpuSeconds(before);
  figures.peakMb = PeakRssMb();
  return figures;
}

// Two polls of every site at `path` in a child process of their own; the figures of each.
std::vector<Figures> TwoPolls(const std::vector<std::string>& hosts, const std::string& path,
                              size_t maxTransfers, const std::string& folder) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    InitInternetLibrary();
    TransferSettings settings = BuiltTransferSettings();
    settings.maxTransfers = maxTransfers;
    SetTransferSettings(settings);
    TimingPlatform platform;
    InstallPlatform(&platform);
    FreshStores(folder, hosts, path);
    std::ostringstream out;
    for (int poll = 0; poll < 2; ++poll) {
      const Figures f = TimedPoll(platform);
      out << f.wallS << ' ' << f.cpuS << ' ' << f.peakMb << ' ' << f.blockMs << '\n';
    }
    const std::string text = out.str();
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], text.data(), text.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::istringstream in(text);
  std::vector<Figures> figures;
  Figures f;
  while (in >> f.wallS >> f.cpuS >> f.peakMb >> f.blockMs) figures.push_back(f);
  return figures;
}

Figures Curl(const std::vector<std::string>& hosts, const std::string& folder, int parallelMax) {
  const std::string config = folder + "curl.cfg";
  {
    std::ofstream out(config);
    for (const std::string& host : hosts) {
      out << "url = \"http://" << host << "/plain.txt\"\noutput = \"/dev/null\"\n";
    }
  }
  const std::string parallel = std::to_string(parallelMax);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stderr);
    execlp("curl", "curl", "--parallel", "--parallel-immediate", "--parallel-max", parallel.c_str(),
           "-s", "--noproxy", "*", "-K", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Figures figures;
  figures.wallS = std::chrono::duration<double>(Clock::now() - start).count();
  figures.cpuS = CpuSeconds(usage);
  figures.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return figures;
}

void PrintRow(int sites, const char* way, const char* poll, const Figures& f) {
  char block[32] = "–";
  if (f.blockMs >= 0) snprintf(block, sizeof block, "%.0f", f.blockMs);
  printf("| %d | %s | %s | %.2f | %.2f | %.0f | %s |\n", sites, way, poll, f.wallS, f.cpuS,
         f.peakMb, block);
  fflush(stdout);
}

std::vector<int> Numbers(const char* text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) numbers.push_back(std::stoi(part));
  return numbers;
}

}  // namespace
}  // namespace tdw::bench

int main(int argc, char** argv) {
  using namespace tdw::bench;
  std::vector<int> siteCounts = {100, 1000};
  int latencyMs = 50;
  int oneByOneMax = 1000;
  std::vector<int> caps = {static_cast<int>(tdw::BuiltTransferSettings().maxTransfers), 256};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--sites") == 0) siteCounts = Numbers(argv[i + 1]);
    if (std::strcmp(argv[i], "--latency-ms") == 0) latencyMs = std::stoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--one-by-one-max") == 0) oneByOneMax = std::stoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--caps") == 0) caps = Numbers(argv[i + 1]);
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-farm-XXXXXX").string();
  const std::string root = std::string(mkdtemp(pattern.data())) + "/";

  printf("Latency %d ms, %d postings a document.\n\n", latencyMs, kPostings);
  printf("| sites | way | poll | wall s | CPU s | peak RSS MB | longest UI block ms |\n");
  printf("|---|---|---|---|---|---|---|\n");
  int run = 0;
  for (const int sites : siteCounts) {
    const SiteFarm farm(sites, std::chrono::milliseconds(latencyMs), PopupFile());
    // curl with each cap the client is measured with, and always with 256, its own usual figure.
    std::set<int> curlCaps(caps.begin(), caps.end());
    curlCaps.insert(256);
    for (const int cap : curlCaps) {
      const std::string way = "curl --parallel-max " + std::to_string(cap);
      PrintRow(sites, way.c_str(), "the same documents", Curl(farm.hosts(), root, cap));
    }
    struct Way {
      std::string name;
      size_t cap;
    };
    std::vector<Way> ways;
    for (const int cap : caps) {
      ways.push_back({"all at once (cap " + std::to_string(cap) + ")", static_cast<size_t>(cap)});
    }
    if (sites <= oneByOneMax) ways.push_back({"one after another (cap 1)", 1});
    for (const Way& way : ways) {
      const std::vector<Figures> plain =
          TwoPolls(farm.hosts(), "/plain.txt", way.cap, root + std::to_string(run++) + "/");
      const std::vector<Figures> tagged =
          TwoPolls(farm.hosts(), "/tagged.txt", way.cap, root + std::to_string(run++) + "/");
      if (plain.size() != 2 || tagged.size() != 2) return 1;
      PrintRow(sites, way.name.c_str(), "first (all new)", plain[0]);
      PrintRow(sites, way.name.c_str(), "nothing new (200)", plain[1]);
      PrintRow(sites, way.name.c_str(), "nothing new (304)", tagged[1]);
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}
