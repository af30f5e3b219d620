#include "client/site_files.h"

#include "core/globals.h"
#include "core/paths.h"
#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

std::string MessageHeaderPathFor(const std::string& name) {
  return DataDir + "MSG" + name + ".HED";
}

std::string FreeSiteName(const std::string& name) {
  std::string candidate = name;
  for (int c = 1; FileExists(MessageHeaderPathFor(candidate)); ++c) {
    candidate = name + " #" + std::to_string(c);
  }
  return candidate;
}

std::string FreeTemporarySiteName() {
  for (int k = 0;; ++k) {
    std::string name = "(サイト名未取得[" + std::to_string(k) + "])";
    if (!FileExists(MessageHeaderPathFor(name))) return name;
  }
}

void CreateMissingMessageFiles(int32_t site) {
  for (const char* templateName : {kMessageHeaderTemplate, kMessageArchiveTemplate}) {
    const std::string file = MessageFileName(templateName, site);
    if (!FileExists(DataDir + file)) CreateStoreFile(file);
  }
}

}  // namespace tdw
