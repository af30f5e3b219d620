#include "client/site_files.h"

#include <algorithm>

#include "core/globals.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/utf8.h"
#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

namespace {

bool HeaderExists(const std::string& siteName) {
  return FileExists(DataDir + MessageFilesFor(siteName).header);
}

// The name cut so that the message file names of it followed by `suffix` fit in DataDir. The
// bytes measured are those the file system is given.
std::string FitWith(const std::string& name, const std::string& suffix) {
  const MessageFiles bare = MessageFilesFor(suffix);
  const size_t used = std::max(bare.header.size(), bare.archive.size());
  const size_t limit = FileNameLimit(DataDir);
  const size_t room = limit > used ? limit - used : 0;
  if (name.size() <= room) return name;
  return TrimRight(Utf8LeftBytes(name, room));
}

}  // namespace

std::string FittingSiteName(const std::string& name) { return FitWith(name, ""); }

std::string FreeSiteName(const std::string& name) {
  std::string candidate = FittingSiteName(name);
  for (int c = 1; HeaderExists(candidate); ++c) {
    const std::string number = " #" + std::to_string(c);
    candidate = FitWith(name, number) + number;
  }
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
