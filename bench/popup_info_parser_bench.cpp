// Parsing a whole document posting by posting, as the site check does, for growing numbers of
// postings: the time per byte should stay flat.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "core/records.h"
#include "formats/popup_info_parser.h"

namespace {

std::string Document(int postings) {
  std::string document;
  for (int i = 0; i < postings; ++i) {
    document += "Subject:posting " + std::to_string(i) +
                "\r\nUpdateDateTime:1999/07/01 10:00:00\r\n\r\nA line of text.\r\n\x01\r\n";
  }
  return document;
}

void ParseDocument(benchmark::State& state) {
  const std::string document = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string_view text = document;
    while (!text.empty()) {
      tdw::PopupInfo record;
      tdw::ParsePopupInfo(text, record);
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(document.size()));
}
BENCHMARK(ParseDocument)->RangeMultiplier(8)->Range(8, 4096);

}  // namespace
