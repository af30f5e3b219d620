// Turns one row of a plugin's postings table into a posting record.
#pragma once

#include <cstddef>

#include "core/records.h"
#include "plugins/plugin_object.h"

namespace tdw {

// Fills record from row q: the table's columns give Subject, Body, UpdateDateTime, SiteName,
// SendURL, URL, SendFile and UpdateURL (column 4 is not read); Kind is 2 when SendURL is set,
// else 1 when SendFile is set, else 0. A row the table does not have raises error 9.
void ReadPluginRow(const PostingsTable& table, PopupInfo& record, size_t q);

}  // namespace tdw
