// The site check: fetches the popup information of a list of sites and turns each document into
// posting records, without judging them (reception decides what is new). User-interface thread;
// window events keep running while each site is fetched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace tdw {

// One row of a check run, copied from the site's entry when the list is built.
struct CheckEntry {
  std::string address;      // host "/" path, no scheme
  int16_t noProxy = 0;      // non-zero: fetched directly even when the proxy option is on
  int32_t firstResult = 0;  // written by CheckSites: this row's first index in the ResultList
  std::string lastModified;
  std::string pluginName;  // empty for a plain site
};

// Rows 0 to n - 1 are the sites; one closing row follows, whose firstResult ends up as the total
// number of records. Row i's records are results[list[i].firstResult, list[i + 1].firstResult).
using CheckList = std::vector<CheckEntry>;
using ResultList = std::vector<PopupInfo>;

// The check row of a site.
CheckEntry CheckEntryFor(const SiteEntry& site);

// Checks every row of `list` and fills `results` (emptied first) and every row's first result.
// A row whose request could not be sent or whose response broke off gets an empty range and the
// run goes on; the result is false when at least one row was unreachable, true otherwise. A row
// whose address holds no "/" yields no records. A session that cannot be opened or a host that
// cannot be connected raises error 1 with ErrorContext set; an oversized body (6), a status that
// is no number (13) and plugin failures raise their errors as well, ending the run.
bool CheckSites(CheckList& list, ResultList& results);

}  // namespace tdw
