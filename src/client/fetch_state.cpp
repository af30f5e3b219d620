#include "client/fetch_state.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/text.h"

namespace tdw {
namespace {

constexpr std::string_view kFirstLine = "Tidewell fetch state 1";

// A field holding a tab or a line break could not be read back as written.
bool Writable(std::string_view field) {
  for (const char c : field) {
    if (c == '\t' || c == '\r' || c == '\n') return false;
  }
  return true;
}

}  // namespace

FetchMemories ReadFetchState() {
  FetchMemories memories;
  std::ifstream in(DataDir + kFetchStateFileName, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return memories;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 4 || fields[0].empty() || !IsDigits(fields[3], false) ||
        fields[3].size() > 18) {
      continue;
    }
    memories[fields[0]] = {fields[1], fields[2], std::stoll(fields[3])};
  }
  return memories;
}

void WriteFetchState(const FetchMemories& memories) {
  std::ostringstream text;
  text << kFirstLine << '\n';
  for (const auto& [address, memory] : memories) {
    if (address.empty() || !Writable(address) || !Writable(memory.etag) ||
        !Writable(memory.lastModified)) {
      continue;
    }
    text << address << '\t' << memory.etag << '\t' << memory.lastModified << '\t'
         << memory.retryNotBefore << '\n';
  }
  const std::string path = DataDir + kFetchStateFileName;
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
      out.close();
      std::remove(fresh.c_str());
      return;
    }
  }
  if (std::rename(fresh.c_str(), path.c_str()) != 0) std::remove(fresh.c_str());
}

}  // namespace tdw
