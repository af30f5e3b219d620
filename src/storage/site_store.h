// The site store: one record per subscribed site in "TDWSITE.HED"/"TDWSITE.ARC". Site number n is
// record n, row n of SiteTable and line n of the site list. Layout: docs/store-format.md.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "core/ui_text.h"

namespace tdw {

inline constexpr const char* kSiteStoreHeader = "TDWSITE.HED";
inline constexpr const char* kSiteStoreArchive = "TDWSITE.ARC";
inline constexpr UiText kSiteDataErrorText =
    TDW_TEXT("SiteStore", "サイトデータの入出力時に異常が発生しました。");

// 0: entry filled from record n; -1: record n is deleted; -2: no record n. The entry is left
// unchanged for -1 and -2; a damaged record fails with the site-data text, the fields read
// before the damaged one already set. Records without the plugin-name field keep it unchanged.
int16_t ReadSite(SiteEntry& entry, int32_t n);

// Stores the entry as record n, replacing it or adding it at n = the number of index entries.
void WriteSite(const SiteEntry& entry, int32_t n);
// Stores entries[i] as record numbers[i], each number once, in one operation: after a crash at any
// point the store holds all of them or none.
void WriteSites(const std::vector<int32_t>& numbers, const std::vector<SiteEntry>& entries);

// Deletes record n (the later records move one number down), the side files and both message store
// files of the site in SiteTable row n, which must still hold that site.
void DeleteSite(int32_t n);

}  // namespace tdw
