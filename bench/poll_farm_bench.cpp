// Polls of N loopback sites that answer after a set latency (the site farm), each way of polling
// in a process of its own, beside curl --parallel fetching the same documents in the same run:
// - curl, with each transfer cap the library is measured with and with curl's 256;
// - the library in this program's child (PollAllSites on a platform that shows nothing), all at
//   once with each cap and one site after another (cap 1);
// - `tdwtool check`, as a process measured from outside;
// - the desktop client `tidewell` under Xvfb, measured by its run probe (desktop_polls.h).
// Each way polls a fresh data folder twice (the first poll: 20 new postings a site; then nothing
// new, the same documents again), and a second folder whose sites send an ETag twice (nothing new
// because every site answers 304). The sites start unnamed, as the site dialog leaves them, so
// that the first poll renames every one; --named starts them under the names their documents
// announce. Prints a Markdown table: wall time, CPU time, peak RSS and the longest stretch the
// user-interface thread went without an event turn (a timer on it would have been late by that
// much).
//
//   build/bench/tdw_poll_farm_bench [--sites 100,1000] [--latency-ms 50] [--one-by-one-max 1000]
//                                   [--caps 64,256] [--ways curl,library,tool,desktop] [--named]
// --caps lists the transfer caps of the library's "all at once" rows (default: the built cap and
// curl's 256); --ways the ways to measure (default: all that were built).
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
#include "core/globals.h"
#include "core/quiet_platform.h"
#include "desktop_polls.h"
#include "farm_sites.h"
#include "measured_process.h"
#include "net/curl_easy.h"
#include "net/transfer_settings.h"
#include "site_farm.h"

namespace tdw::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a desktop client may take for its polls of one folder.
constexpr int kDesktopTimeoutS = 1800;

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

// Resets the peak resident size so the next reading covers only what follows.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

std::vector<std::string> Addresses(const std::vector<std::string>& hosts, const std::string& path) {
  std::vector<std::string> addresses;
  addresses.reserve(hosts.size());
  for (const std::string& host : hosts) addresses.push_back(host + path);
  return addresses;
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

// Two polls of the library of every site at `addresses` in a child process of its own; the
// figures of each.
std::vector<Figures> LibraryPolls(const std::vector<std::string>& addresses, SiteNames names,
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
    MakeFarmDataFolder(folder, addresses, names);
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

// Two runs of `tdwtool check` on a fresh data folder.
std::vector<Figures> ToolPolls(const std::vector<std::string>& addresses, SiteNames names,
                               const std::string& folder) {
  MakeFarmDataFolder(folder, addresses, names);
  std::vector<Figures> figures;
  for (int poll = 0; poll < 2; ++poll) {
    const ProcessRun run = MeasureProcess({TDW_TOOL_EXE, "check", folder});
    if (!run.ok) return figures;
    figures.push_back(run.figures);
  }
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
  return MeasureProcess({"curl", "--parallel", "--parallel-immediate", "--parallel-max",
                         std::to_string(parallelMax), "-s", "--no-progress-meter", "--noproxy", "*",
                         "-K", config})
      .figures;
}

void PrintRow(int sites, const std::string& way, const char* poll, const Figures& f) {
  char block[32] = "–";
  if (f.blockMs >= 0) snprintf(block, sizeof block, "%.0f", f.blockMs);
  printf("| %d | %s | %s | %.2f | %.2f | %.0f | %s |\n", sites, way.c_str(), poll, f.wallS, f.cpuS,
         f.peakMb, block);
  fflush(stdout);
}

// The rows of one way: its first poll and nothing new (200) from the plain folder, nothing new
// (304) from the tagged one. False when the way did not give its figures.
bool PrintWay(int sites, const std::string& way, const std::vector<Figures>& plain,
              const std::vector<Figures>& tagged) {
  if (plain.size() < 2 || tagged.size() < 2) {
    fprintf(stderr, "%s over %d sites gave no figures\n", way.c_str(), sites);
    return false;
  }
  PrintRow(sites, way, "first (all new)", plain[0]);
  PrintRow(sites, way, "nothing new (200)", plain[1]);
  PrintRow(sites, way, "nothing new (304)", tagged[1]);
  return true;
}

std::vector<int> Numbers(const char* text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) numbers.push_back(std::stoi(part));
  return numbers;
}

std::set<std::string> Words(const char* text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) words.insert(part);
  return words;
}

struct Settings {
  std::vector<int> siteCounts = {100, 1000};
  int latencyMs = 50;
  int oneByOneMax = 1000;
  std::vector<int> caps = {static_cast<int>(BuiltTransferSettings().maxTransfers), 256};
  std::set<std::string> ways = {"curl", "library", "tool", "desktop"};
  SiteNames names = SiteNames::kUnnamed;
};

Settings ReadSettings(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const bool valued = i + 1 < argc;
    if (std::strcmp(argv[i], "--named") == 0) {
      settings.names = SiteNames::kAnnounced;
    } else if (valued && std::strcmp(argv[i], "--sites") == 0) {
      settings.siteCounts = Numbers(argv[++i]);
    } else if (valued && std::strcmp(argv[i], "--latency-ms") == 0) {
      settings.latencyMs = std::stoi(argv[++i]);
    } else if (valued && std::strcmp(argv[i], "--one-by-one-max") == 0) {
      settings.oneByOneMax = std::stoi(argv[++i]);
    } else if (valued && std::strcmp(argv[i], "--caps") == 0) {
      settings.caps = Numbers(argv[++i]);
    } else if (valued && std::strcmp(argv[i], "--ways") == 0) {
      settings.ways = Words(argv[++i]);
    }
  }
#ifndef TDW_TIDEWELL_EXE
  settings.ways.erase("desktop");
#endif
  return settings;
}

// Every way asked for over one farm of `sites` sites; false when one gave no figures.
bool MeasureFarm(const Settings& settings, int sites, const std::string& root) {
  const SiteFarm farm(sites, std::chrono::milliseconds(settings.latencyMs), FarmDocument);
  const std::vector<std::string> plain = Addresses(farm.hosts(), "/plain.txt");
  const std::vector<std::string> tagged = Addresses(farm.hosts(), "/tagged.txt");
  // Folder names of this farm's own: the folders of the farm before still hold their copies of the
  // program.
  int folders = 0;
  const auto folder = [&] {
    return root + std::to_string(sites) + "-" + std::to_string(folders++) + "/";
  };
  bool ok = true;
  if (settings.ways.count("curl") != 0) {
    std::set<int> curlCaps(settings.caps.begin(), settings.caps.end());
    curlCaps.insert(256);
    for (const int cap : curlCaps) {
      PrintRow(sites, "curl --parallel-max " + std::to_string(cap), "the same documents",
               Curl(farm.hosts(), root, cap));
    }
  }
  if (settings.ways.count("library") != 0) {
    std::vector<std::pair<std::string, size_t>> ways;
    for (const int cap : settings.caps) {
      ways.emplace_back("library, all at once (cap " + std::to_string(cap) + ")", cap);
    }
    if (sites <= settings.oneByOneMax) ways.emplace_back("library, one after another (cap 1)", 1);
    for (const auto& [way, cap] : ways) {
      ok &= PrintWay(sites, way, LibraryPolls(plain, settings.names, cap, folder()),
                     LibraryPolls(tagged, settings.names, cap, folder()));
    }
  }
  if (settings.ways.count("tool") != 0) {
    ok &= PrintWay(sites, "tdwtool check", ToolPolls(plain, settings.names, folder()),
                   ToolPolls(tagged, settings.names, folder()));
  }
#ifdef TDW_TIDEWELL_EXE
  if (settings.ways.count("desktop") != 0) {
    const auto desktop = [&](const std::vector<std::string>& addresses) {
      return DesktopPolls(TDW_TIDEWELL_EXE, folder(), addresses, settings.names, 2,
                          kDesktopTimeoutS);
    };
    ok &= PrintWay(sites, "tidewell (desktop)", desktop(plain), desktop(tagged));
  }
#endif
  return ok;
}

}  // namespace
}  // namespace tdw::bench

int main(int argc, char** argv) {
  using namespace tdw::bench;
  const Settings settings = ReadSettings(argc, argv);
  // The data folders for the tool and the desktop are made in this process.
  tdw::QuietPlatform platform;
  tdw::InstallPlatform(&platform);
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-farm-XXXXXX").string();
  const std::string root = std::string(mkdtemp(pattern.data())) + "/";

  printf("Latency %d ms, %d postings a document, sites %s.\n\n", settings.latencyMs, kPostings,
         settings.names == SiteNames::kUnnamed ? "unnamed (renamed by the first poll)" : "named");
  printf("| sites | way | poll | wall s | CPU s | peak RSS MB | longest UI block ms |\n");
  printf("|---|---|---|---|---|---|---|\n");
  bool ok = true;
  for (const int sites : settings.siteCounts) ok &= MeasureFarm(settings, sites, root);
  std::filesystem::remove_all(root);
  return ok ? 0 : 1;
}
