/*
 * Generates the farm's documents and the matching client stores. Both take a site's announced name
 * from the same function, so a store made with announced names agrees with what the documents say.
 */
#include "farm_sites.h"

#include <cstdio>
#include <filesystem>

#include "core/cp932.h"
#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_session.h"

namespace tdw::bench {

std::string AnnouncedName(int site) { return "サイト" + std::to_string(site); }

std::string FarmDocument(int site) {
  std::string text;
  // Counting down puts the newest first: p is also the day, so 20 postings run from 2024/01/20 to
  // 2024/01/01.
  for (int p = kPostings; p >= 1; --p) {
    if (!text.empty()) text += "\x01\r\n";
    char date[32];
    snprintf(date, sizeof date, "2024/01/%02d 12:00:00", p);
    text += "SiteName:" + AnnouncedName(site) + "\r\nSubject:お知らせ その" + std::to_string(p) +
            "\r\nUpdateDateTime:" + date +
            "\r\nURL:http://www.example/\r\n\r\n本文の一行目です。\r\n二行目です。\r\n";
  }
  // The text is put together as UTF-8 and converted once, as a whole.
  return Cp932Encode(text);
}

void MakeFarmDataFolder(const std::string& folder, const std::vector<std::string>& addresses,
                        SiteNames names) {
  // The reset comes first because the loop below appends to SiteTable.
  ResetGlobals();
  DataDir = folder;
  std::filesystem::create_directories(DataDir + "Plugin");
  // One sync for all the files, where each store operation on its own would sync its own.
  const StoreSession session;
  CreateOptionStore();
  Options.reloadTime = "10";
  Options.popupDialog = 1;
  WriteOptions(Options);
  CreateStoreFile("TDWSITE.HED");
  CreateStoreFile("TDWSITE.ARC");
  for (size_t s = 0; s < addresses.size(); ++s) {
    // The position in `addresses` numbers the table entry, the stored record and both message
    // files, so these must stay in step.
    const auto number = static_cast<int32_t>(s);
    SiteEntry site;
    // The name the site dialog gives a site whose name it does not know yet.
    site.name = names == SiteNames::kUnnamed ? "(サイト名未取得[" + std::to_string(s) + "])"
                                             : AnnouncedName(number);
    site.address = addresses[s];
    site.urlFollow = 1;
    SiteTable.push_back(site);
    WriteSite(site, number);
    CreateStoreFile(MessageFileName(kMessageHeaderTemplate, number));
    CreateStoreFile(MessageFileName(kMessageArchiveTemplate, number));
  }
}

}  // namespace tdw::bench
