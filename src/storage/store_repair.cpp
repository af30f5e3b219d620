#include "storage/store_repair.h"

#include <algorithm>
#include <string_view>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/open_store.h"
#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_journal.h"
#include "storage/store_session.h"

namespace tdw {
namespace {

std::string_view StemOf(std::string_view name, std::string_view extension) {
  return name.substr(0, name.size() - extension.size());
}

}  // namespace

std::vector<StoreNames> StoresInDataDir() {
  std::vector<std::string> stems;
  for (const std::string& name : FolderFileNames(DataDir)) {
    for (const std::string_view extension :
         {kHeaderExtension, kArchiveExtension, std::string_view(kJournalExtension)}) {
      // A file named by the bare extension has an empty stem and is no store.
      if (name.size() > extension.size() && name.ends_with(extension)) {
        stems.emplace_back(StemOf(name, extension));
        break;
      }
    }
  }
  // unique drops only neighbouring duplicates, so the sort must come first: A.HED, A.ARC and A.JNL
  // give the stem A three times and end as one store.
  std::sort(stems.begin(), stems.end());
  stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
  std::vector<StoreNames> stores;
  stores.reserve(stems.size());
  for (const std::string& stem : stems) {
    stores.push_back({stem + std::string(kHeaderExtension), stem + std::string(kArchiveExtension)});
  }
  return stores;
}

void RepairStore(const StoreNames& store) {
  const bool whole =
      StoreFileExists(DataDir + store.header) && StoreFileExists(DataDir + store.archive);
  if (!whole) {
    const std::string journal = DataDir + JournalNameFor(store.header);
    // A journal outlives its store only when the store was being deleted.
    if (!StoreFileExists(DataDir + store.header) && StoreFileExists(journal)) {
      InStep(Tr(kTextCannotDelete, {journal}), [&] { DeleteStoreFile(journal); });
    }
    return;
  }
  OpenStore open(store.header, store.archive);
  open.CutTornTail();
  open.Close(kTextCannotClose);
}

void RollBackMarkedStores() {
  // A session's stores keep what they read: only what touches them through it may change them.
  if (InStoreSession()) return;
  for (const auto& [headerPath, archivePath] : StoresMarkedForRollBack()) {
    // A store of another data folder (a test's) is that folder's to repair.
    if (!headerPath.starts_with(DataDir) || !archivePath.starts_with(DataDir)) continue;
    try {
      OpenStore store(headerPath.substr(DataDir.size()), archivePath.substr(DataDir.size()));
      store.PrepareToWrite();
      store.Close(kTextCannotClose);
    } catch (const AppError&) {
      // Still marked: the next touch, the next call or the next start rolls it back.
    }
  }
}

void RemoveTemporaryStoreFiles() {
  std::vector<std::string> temporaries = {TemporaryFileFor(std::string(kHeaderExtension)),
                                          TemporaryFileFor(std::string(kArchiveExtension))};
  // The side files beside the histories are replaced whole the same way.
  for (const std::string& templateName : SideFileTemplates()) {
    temporaries.push_back(TemporaryFileFor(templateName.substr(templateName.find('.'))));
  }
  for (const std::string& name : FolderFileNames(DataDir)) {
    const bool temporary = std::any_of(temporaries.begin(), temporaries.end(), [&](const auto& t) {
      return name.size() > t.size() && name.ends_with(t);
    });
    if (!temporary) continue;
    InStep(Tr(kTextCannotDelete, {DataDir + name}), [&] { DeleteStoreFile(DataDir + name); });
  }
}

}  // namespace tdw
