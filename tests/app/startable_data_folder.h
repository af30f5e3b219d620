// The copy of the client and the data folder the end-to-end tests start it on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "client/built_in_site.h"
#include "client/start_up_loading.h"
#include "core/globals.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw::test {

// The popup information file of the end-to-end tests' shop: two postings, the newer first as
// sites write them; the newer sends an address.
inline constexpr const char* kShopPopupFile =
    "Subject:新製品のお知らせ\r\n"
    "UpdateDateTime:2026/12/19 09:30:00\r\n"
    "SendURL:http://shop.example/new\r\n"
    "\r\n"
    "新しい製品が出ました。\r\n"
    "\x01\r\n"
    "Subject:開店しました\r\n"
    "UpdateDateTime:2026/12/18 08:00:00\r\n"
    "\r\n"
    "よろしくお願いします。\r\n";

// A copy of the client `client` in `root` with the translations of `translations` beside it, as
// an installed copy has them, and a runtime folder of its own, root + "runtime/" (for the X
// session and the client's socket).
inline void PrepareClientCopy(const std::string& root, const std::string& client,
                              const std::string& translations) {
  std::filesystem::copy_file(client, root + "tidewell");
  std::filesystem::copy(translations, root + "translations");
  std::filesystem::create_directories(root + "runtime");
  std::filesystem::permissions(root + "runtime", std::filesystem::perms::owner_all);
}

// Stores in `dataDir` that let the client start without a question: the built-in site, which
// nothing on this machine answers for, excluded; in the tray alone when `startMinimized` is set.
inline void PrepareStartableDataFolder(const std::string& dataDir, bool startMinimized) {
  const std::string saved = DataDir;
  DataDir = dataDir;
  std::filesystem::create_directories(dataDir + "Plugin");
  CreateStoreFile(kSiteStoreHeader);
  CreateStoreFile(kSiteStoreArchive);
  SiteEntry builtIn = BuiltInSite();
  builtIn.excluded = true;
  WriteSite(builtIn, 0);
  CreateOptionStore();
  WriteOptions(OptionSet{startMinimized, false, false, "", "", "10", "", true});
  DataDir = saved;
}

}  // namespace tdw::test
