// Record store costs on real files in a temporary data folder: an operation on its own opens,
// writes, syncs and closes its files; inside a store session the files stay open and appends are
// synced once, at the session's end. What an operation costs is mostly its syncs: an overwrite is
// journaled and synced at once, an append alone syncs the archive and then the index.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/store_session.h"

namespace {

constexpr const char* kHed = "BENCH.HED";
constexpr const char* kArc = "BENCH.ARC";

// A fresh DataDir for one benchmark, removed afterwards.
class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    tdw::DataDir = path_ + "/";
  }
  ~TempDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

 private:
  std::string path_;
};

// A text that fills `blocks` blocks exactly.
std::string TextOfBlocks(int64_t blocks) { return std::string(508 * blocks - 8, 'x'); }

void NewStore() {
  tdw::CreateStoreFile(kHed);
  tdw::CreateStoreFile(kArc);
}

// Record 0 rewritten in place with one of two texts in turn: journaled, reusing its chain.
void BM_OverwriteRecord(benchmark::State& state) {
  const TempDataDir dir;
  NewStore();
  const std::string texts[] = {TextOfBlocks(state.range(0)), TextOfBlocks(state.range(0)) + "y"};
  tdw::WriteRecord(texts[0], 0, kHed, kArc);
  size_t turn = 0;
  for (auto _ : state) tdw::WriteRecord(texts[++turn % 2], 0, kHed, kArc);
}
BENCHMARK(BM_OverwriteRecord)->ArgName("blocks")->Arg(1)->Arg(3)->Arg(20)->UseRealTime();

// The same text written again: nothing to write.
void BM_RewriteUnchangedRecord(benchmark::State& state) {
  const TempDataDir dir;
  NewStore();
  const std::string text = TextOfBlocks(state.range(0));
  tdw::WriteRecord(text, 0, kHed, kArc);
  for (auto _ : state) tdw::WriteRecord(text, 0, kHed, kArc);
}
BENCHMARK(BM_RewriteUnchangedRecord)->ArgName("blocks")->Arg(1)->Arg(3)->Arg(20);

// New records of one block appended, on their own or in sessions of 1,000 operations (the
// session's end, with its sync, included).
void BM_AppendRecord(benchmark::State& state) {
  const TempDataDir dir;
  NewStore();
  const std::string text = TextOfBlocks(1);
  const bool inSessions = state.range(0) != 0;
  int32_t n = 0;
  std::optional<tdw::StoreSession> session;
  for (auto _ : state) {
    if (inSessions && n % 1000 == 0) {
      session.reset();
      session.emplace();
    }
    tdw::WriteRecord(text, n++, kHed, kArc);
  }
  session.reset();
}
BENCHMARK(BM_AppendRecord)->ArgName("session")->Arg(0)->Arg(1)->UseRealTime();

void BM_ReadRecord(benchmark::State& state) {
  const TempDataDir dir;
  NewStore();
  tdw::WriteRecord(TextOfBlocks(state.range(0)), 0, kHed, kArc);
  for (auto _ : state) benchmark::DoNotOptimize(tdw::ReadRecord(0, kHed, kArc));
}
BENCHMARK(BM_ReadRecord)->ArgName("blocks")->Arg(1)->Arg(3)->Arg(20);

void BM_LastUpdateDate(benchmark::State& state) {
  const TempDataDir dir;
  tdw::SiteTable = {tdw::SiteEntry{}};
  tdw::SiteTable[0].name = "Bench";
  tdw::CreateStoreFile(tdw::MessageFileName(tdw::kMessageHeaderTemplate, 0));
  tdw::CreateStoreFile(tdw::MessageFileName(tdw::kMessageArchiveTemplate, 0));
  tdw::PopupInfo posting;
  posting.Subject = "subject";
  posting.Body = std::string(300, 'b') + "\r\n";
  for (int32_t n = 0; n < state.range(0); ++n) {
    posting.UpdateDateTime = "2026/12/20 04:" + std::to_string(n % 60);
    tdw::WriteMessage(posting, n, 0);
  }
  for (auto _ : state) benchmark::DoNotOptimize(tdw::LastUpdateDate(0));
  tdw::SiteTable.clear();
}
BENCHMARK(BM_LastUpdateDate)->ArgName("postings")->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
