#include "client/site_files.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/text.h"
#include "core/utf8.h"
#include "storage/message_store.h"
#include "storage/record_fields.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"
#include "storage/store_repair.h"
#include "storage/store_session.h"

namespace tdw {

namespace {

constexpr std::string_view kRecordPrefix = "MSG";
constexpr std::string_view kRecordExtension = ".NEW";

void DeleteRecordFile(const std::string& path) {
  InStep(Tr(kTextCannotDelete, {path}), [&] {
    if (FileExists(path)) DeleteStoreFile(path);
  });
}

bool HeaderExists(const std::string& siteName) {
  return FileExists(DataDir + MessageFilesFor(siteName).header);
}

std::string RecordName(const std::string& newName) {
  return std::string(kRecordPrefix) + newName + std::string(kRecordExtension);
}

std::string RecordPath(const std::string& newName) { return DataDir + RecordName(newName); }

// The new name a record's file name stands for; nullopt for any other file.
std::optional<std::string> NewNameOf(std::string_view fileName) {
  if (!fileName.starts_with(kRecordPrefix) || !fileName.ends_with(kRecordExtension) ||
      fileName.size() < kRecordPrefix.size() + kRecordExtension.size()) {
    return std::nullopt;
  }
  fileName.remove_prefix(kRecordPrefix.size());
  fileName.remove_suffix(kRecordExtension.size());
  return std::string(fileName);
}

// The site name a side file's name stands for (SideFilesFor); nullopt for any other file.
std::optional<std::string> SideFileSiteName(std::string_view fileName) {
  for (const std::string& templateName : SideFileTemplates()) {
    const size_t dot = templateName.find('.');
    const std::string_view prefix = std::string_view(templateName).substr(0, dot);
    const std::string_view extension = std::string_view(templateName).substr(dot);
    if (fileName.size() > prefix.size() + extension.size() && fileName.starts_with(prefix) &&
        fileName.ends_with(extension)) {
      return std::string(
          fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size()));
    }
  }
  return std::nullopt;
}

// The names of the sites the site store holds.
std::set<std::string> StoredSiteNames() {
  std::set<std::string> names;
  for (int32_t k = 0;; ++k) {
    SiteEntry entry;
    const int16_t result = ReadSite(entry, k);
    if (result == -2) return names;
    if (result == 0) names.insert(entry.name);
  }
}

// Gives the site named `from` the name `to` in the site store.
void RenameStoredSite(const std::string& from, const std::string& to) {
  for (int32_t k = 0;; ++k) {
    SiteEntry entry;
    const int16_t result = ReadSite(entry, k);
    if (result == -2) return;
    if (result == 0 && entry.name == from) {
      entry.name = to;
      WriteSite(entry, k);
      return;
    }
  }
}

bool FilesWhole(const MessageFiles& files) {
  return FileExists(DataDir + files.header) && FileExists(DataDir + files.archive);
}

// The records of new files that an operation of this process could not remove.
std::set<std::string>& RecordsLeft() {
  static std::set<std::string> names;
  return names;
}

enum class Renames { kFinish, kLeave };

// At a start every rename a record shows as whole is finished; between two operations the site
// store and SiteTable must stay alike, so none is.
void SettleRecord(const std::string& recordName, Renames renames = Renames::kFinish) {
  const std::optional<std::string> newName = NewNameOf(recordName);
  if (!newName) return;
  const std::string path = DataDir + recordName;
  std::string bytes;
  {
    StoreFile file =
        InStep(Tr(kTextCannotOpen, {path}), [&] { return StoreFile(path, OpenMode::kRead); });
    bytes = InStep(Tr(kTextAccessError, {path}),
                   [&] { return file.Read(0, static_cast<size_t>(file.Size())); });
    InStep(Tr(kTextCannotClose, {path}), [&] { file.Close(); });
  }
  const std::vector<std::string> fields = SplitFields(bytes);
  std::set<std::string> borne = StoredSiteNames();
  // A record cut short while it was written was followed by no file: only its name is known.
  const bool whole = fields.size() == 2 && fields[1] == *newName;
  const std::string fromName = whole ? fields[0] : "";
  if (renames == Renames::kFinish && !fromName.empty() && borne.count(fromName) != 0 &&
      borne.count(*newName) == 0 && FilesWhole(MessageFilesFor(*newName))) {
    RenameStoredSite(fromName, *newName);
    borne = StoredSiteNames();
  }
  if (!fromName.empty() && borne.count(fromName) == 0) DeleteSiteFiles(fromName);
  if (borne.count(*newName) == 0) DeleteSiteFiles(*newName);
  DeleteRecordFile(path);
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

std::string FreeSiteName(const std::string& name, const std::vector<std::string>& alsoFree) {
  const auto taken = [&](const std::string& candidate) {
    return std::find(alsoFree.begin(), alsoFree.end(), candidate) == alsoFree.end() &&
           HeaderExists(candidate);
  };
  std::string candidate = FittingSiteName(name);
  for (int c = 1; taken(candidate); ++c) {
    const std::string number = " #" + std::to_string(c);
    candidate = FitWith(name, number) + number;
  }
  return candidate;
}

namespace {

// A name the site store keeps and the history files are named by, so never translated.
constexpr std::string_view kTemporaryNameStart = "(サイト名未取得[";
constexpr std::string_view kTemporaryNameEnd = "])";

}  // namespace

std::string FreeTemporarySiteName() {
  for (int k = 0;; ++k) {
    std::string name =
        std::string(kTemporaryNameStart) + std::to_string(k) + std::string(kTemporaryNameEnd);
    if (!HeaderExists(name)) return name;
  }
}

bool IsTemporarySiteName(std::string_view name) {
  if (!name.starts_with(kTemporaryNameStart) || !name.ends_with(kTemporaryNameEnd)) return false;
  name.remove_prefix(kTemporaryNameStart.size());
  name.remove_suffix(kTemporaryNameEnd.size());
  return IsDigits(std::string(name), false);
}

void EnsureMessageFiles(int32_t site) {
  const MessageFiles files = MessageFilesOf(site);
  if (FilesWhole(files)) return;
  CreateStoreFile(files.archive);
  CreateStoreFile(files.header);
}

void WriteNewSite(const SiteEntry& entry, int32_t site) {
  const std::string& name = entry.name;
  InStep(Tr(kTextAccessError, {DataDir + MessageFilesFor(name).archive}),
         [&] { RecordNewSiteFiles(name, ""); });
  // Files that cannot be taken back are removed by the next start.
  OnFailure(
      [&] {
        EnsureMessageFiles(site);
        WriteSite(entry, site);
      },
      [&] { DiscardNewSiteFiles(name); });
  ForgetNewSiteFiles(name);
}

void RecordNewSiteFiles(const std::string& newName, const std::string& fromName) {
  const std::string path = RecordPath(newName);
  // A record that cannot be deleted is left for the next start, which removes a record whose
  // files were never made.
  OnFailure(
      [&] {
        StoreFile file(path, OpenMode::kCreate);
        file.Write(0, JoinFields({fromName, newName}));
        file.Sync();
        file.Close();
        SyncFolder(DataDir);
      },
      [&] {
        if (FileExists(path)) DeleteStoreFile(path);
      });
}

void ForgetNewSiteFiles(const std::string& newName) {
  try {
    DeleteRecordFile(RecordPath(newName));
  } catch (const AppError&) {
    // The files are the site's already: SettleWhatFailuresLeft, or the next start, finds them borne
    // and removes the record.
    KeepNewSiteFilesRecord(newName);
  }
}

void DiscardNewSiteFiles(const std::string& newName) {
  OnFailure(
      [&] {
        DeleteSiteFiles(newName);
        DeleteRecordFile(RecordPath(newName));
      },
      [&] { KeepNewSiteFilesRecord(newName); });
}

void KeepNewSiteFilesRecord(const std::string& newName) {
  RecordsLeft().insert(RecordName(newName));
}

void SettleWhatFailuresLeft() {
  if (InStoreSession()) return;
  RollBackMarkedStores();
  const std::set<std::string> names = std::exchange(RecordsLeft(), {});
  for (const std::string& name : names) {
    try {
      if (StoreFileExists(DataDir + name)) SettleRecord(name, Renames::kLeave);
    } catch (const AppError&) {
      RecordsLeft().insert(name);
    }
  }
}

void SettleNewSiteFiles() {
  for (const std::string& name : FolderFileNames(DataDir)) {
    if (NewNameOf(name)) SettleRecord(name);
  }
}

void RemoveStrayNames() {
  std::set<std::string> names;
  try {
    names = StoredSiteNames();
  } catch (const AppError&) {
    // A site store that cannot be read whole is the loading's to report; its names stay.
    return;
  }
  std::set<std::string> borneFiles;
  for (const std::string& name : names) {
    try {
      const MessageFiles files = MessageFilesFor(name);
      borneFiles.insert(files.header);
      borneFiles.insert(files.archive);
    } catch (const AppError&) {
      // A name that cannot name files has none.
    }
  }
  // Only a message file no site bears is asked whether it has other names.
  std::vector<std::string> strays;
  for (const std::string& name : FolderFileNames(DataDir)) {
    const bool messageFile = name.starts_with(kRecordPrefix) && (name.ends_with(kHeaderExtension) ||
                                                                 name.ends_with(kArchiveExtension));
    if (messageFile && borneFiles.count(name) == 0 && HasOtherNames(DataDir + name)) {
      strays.push_back(name);
    }
  }
  if (strays.empty()) return;
  std::set<StoreFileIdentity> borne;
  for (const std::string& name : borneFiles) {
    if (const std::optional<StoreFileIdentity> identity = IdentityOf(DataDir + name)) {
      borne.insert(*identity);
    }
  }
  for (const std::string& name : strays) {
    const std::optional<StoreFileIdentity> identity = IdentityOf(DataDir + name);
    if (!identity || borne.count(*identity) == 0) continue;
    InStep(Tr(kTextCannotDelete, {DataDir + name}), [&] { DeleteStoreFileNamed(name); });
  }
}

void RemoveStraySideFiles() {
  for (const std::string& name : FolderFileNames(DataDir)) {
    const std::optional<std::string> siteName = SideFileSiteName(name);
    if (!siteName || HeaderExists(*siteName)) continue;
    InStep(Tr(kTextCannotDelete, {DataDir + name}), [&] { DeleteStoreFile(DataDir + name); });
  }
}

void DeleteSiteFiles(const std::string& siteName) {
  const MessageFiles files = MessageFilesFor(siteName);
  // The side files first, the header last: see SideFilesFor.
  std::vector<std::string> names = SideFilesFor(siteName);
  names.push_back(files.archive);
  names.push_back(files.header);
  for (const std::string& file : names) {
    for (const std::string& path : {DataDir + file, TemporaryFileFor(DataDir + file)}) {
      if (!FileExists(path)) continue;
      InStep(Tr(kTextCannotDelete, {path}), [&] {
        if (path == DataDir + file && (file == files.header || file == files.archive)) {
          DeleteStoreFileNamed(file);
        } else {
          DeleteStoreFile(path);
        }
      });
    }
  }
}

}  // namespace tdw
