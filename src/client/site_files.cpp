#include "client/site_files.h"

#include "core/globals.h"
#include "core/paths.h"
#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

namespace {

bool HeaderExists(const std::string& siteName) {
  return FileExists(DataDir + MessageFilesFor(siteName).header);
}

}  // namespace

std::string FreeSiteName(const std::string& name) {
  std::string candidate = name;
  for (int c = 1; HeaderExists(candidate); ++c) candidate = name + " #" + std::to_string(c);
  return candidate;
}

std::string FreeTemporarySiteName() {
  for (int k = 0;; ++k) {
    std::string name = "(サイト名未取得[" + std::to_string(k) + "])";
    if (!HeaderExists(name)) return name;
  }
}

void EnsureMessageFiles(int32_t site) {
  const MessageFiles files = MessageFilesOf(site);
  if (FileExists(DataDir + files.header) && FileExists(DataDir + files.archive)) return;
  CreateStoreFile(files.archive);
  CreateStoreFile(files.header);
}

}  // namespace tdw
