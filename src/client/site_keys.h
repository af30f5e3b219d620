// The side files keyed by a site's address (storage/site_keyed_file.h) follow the site: when its
// address changes, its lines are carried to the new address; when it is removed, they go. A
// rename changes no address, so it needs nothing. User-interface thread only.
//
// Crash safety: a change of address first copies the lines to the new address, before the site
// store holds it, and the old address's lines go with the next write of each file, which drops
// every line whose address no site has (DropUnsubscribed). A crash at any point thus leaves the
// site with its lines, under its old address or its new one, whichever the site store holds.
#pragma once

#include <string>

#include "storage/site_keyed_file.h"

namespace tdw {

// Copies the lines of `from` in every site-keyed file to `to` (replacing what `to` had). A failure
// raises AppError whose text names the file.
void CarrySiteKeys(const std::string& from, const std::string& to);

// Removes the lines of `address` from every site-keyed file. A failure is dropped: the line goes
// with the file's next write, once no site has the address.
void ForgetSiteKeys(const std::string& address);

// Start-up: removes the temporary files that replacing a site-keyed file left when a crash cut
// it off.
void RemoveTemporarySiteKeyedFiles();

// Removes the lines of the addresses that no site of SiteTable has.
void DropUnsubscribed(SiteKeyedLines& lines);

}  // namespace tdw
