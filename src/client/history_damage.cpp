#include "client/history_damage.h"

#include <exception>
#include <vector>

#include "client/arrivals.h"
#include "client/site_files.h"
#include "client/site_rename.h"
#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/ui_text.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_session.h"

namespace tdw {

namespace {

// %1 is the file's full path, %2 the folder it is moved to.
constexpr UiText kTextCannotMove = TDW_TEXT("HistoryDamage", "%1を%2に移動できません。");
// %1 is the site's name.
constexpr UiText kTextHistoryRestarted =
    TDW_TEXT("HistoryDamage", "サイト「%1」の新しい履歴を始めました。");
// %1 is the site's name, %2 the folder its files went to.
constexpr UiText kTextHistorySetAside =
    TDW_TEXT("HistoryDamage", "サイト「%1」の履歴ファイルを %2 に移し、新しい履歴を始めました。");

// Failures of the system rather than of what the files hold.
bool IsSystemFailure(int number) {
  return number == kErrOutOfMemory || number == kErrDeviceIo || number == kErrDiskFull ||
         number == kErrPermissionDenied || number == kErrPathAccess;
}

// Every check a reader or writer of the history makes, and every record as a message.
void ReadWholeHistory(int32_t site) {
  const MessageFiles files = MessageFilesOf(site);
  // Comes first, so that the loop takes its count from a header that passed the check.
  CheckRecordStore(files.header, files.archive);
  const int32_t count = EntryCount(files.header);
  for (int32_t n = 0; n < count; ++n) {
    PopupInfo record;
    ReadMessage(record, n, site);
  }
}

std::string NewDamagedFolder() {
  const std::string parent = JoinPath({DataDir, kDamagedFolder});
  MakeFolder(parent);
  // With folders 1 and 2 there, k stops at 3; a gap is filled first, so a higher number need not
  // be newer.
  for (int k = 1;; ++k) {
    std::string folder = JoinPath({parent, std::to_string(k)});
    if (DirExists(folder)) continue;
    MakeFolder(folder);
    return folder;
  }
}

void MoveAside(const std::string& name, const std::string& folder) {
  InStep(Tr(kTextCannotMove, {DataDir + name, folder}), [&] {
    // A run's session must not go on reading the moved file as the site's history.
    ForgetSessionFile(DataDir + name);
    MoveStoreFile(DataDir + name, folder + name);
  });
}

}  // namespace

bool HistoryDamaged(int32_t site) {
  try {
    ReadWholeHistory(site);
    return false;
  } catch (const std::exception& failure) {
    // A failure of the standard library (a converter that cannot be opened) is the system's too.
    const AppError error = AsAppError(failure);
    return !error.fromLibrary && !IsSystemFailure(error.number);
  }
}

std::string SetHistoryAside(int32_t site) {
  // The files' other names would keep the damaged history the site's after a crash.
  FinishRenameOf(site);
  const std::string& siteName = SiteTable.at(static_cast<size_t>(site)).name;
  const MessageFiles files = MessageFilesOf(site);
  std::vector<std::string> present;
  for (const std::string& name : {files.header, files.archive}) {
    if (FileExists(DataDir + name)) present.push_back(name);
  }
  std::string folder;
  if (!present.empty()) folder = NewDamagedFolder();
  for (const std::string& name : present) MoveAside(name, folder);
  // The side files go with the history they tell of; without one, they tell of nothing.
  for (const std::string& name : SideFilesFor(siteName)) {
    if (!FileExists(DataDir + name)) continue;
    if (folder.empty()) {
      InStep(Tr(kTextCannotDelete, {DataDir + name}), [&] { DeleteStoreFile(DataDir + name); });
    } else {
      MoveAside(name, folder);
    }
  }
  ForgetSiteArrivals(siteName);
  EnsureMessageFiles(site);
  return folder;
}

std::string HistoryFailureText(int32_t site, const std::exception& failure) {
  std::string text = ErrorMessageText(failure);
  if (!HistoryDamaged(site)) return text;
  try {
    text += "\r\n" + HistorySetAsideText(site, SetHistoryAside(site));
  } catch (const std::exception& setAsideFailure) {
    text += "\r\n" + ErrorMessageText(setAsideFailure);
  }
  return text;
}

std::string HistorySetAsideText(int32_t site, const std::string& folder) {
  const std::string& name = SiteTable.at(static_cast<size_t>(site)).name;
  if (folder.empty()) return Tr(kTextHistoryRestarted, {name});
  return Tr(kTextHistorySetAside, {name, folder});
}

}  // namespace tdw
