// The real client polling the site farm: `tidewell` copied into a program folder of its own (so
// that its data folder is the folder's "dat/"), started under Xvfb (xvfb-run) with its site list
// window shown, the run probe of src/ui/run_probe.h logging each check run and the poll timer
// ticking every 20 ms instead of every 3 s, so that its timer polls come one after another. The
// figures are the probe's: from the run's start to its end, inside the client.
#pragma once

#include <string>
#include <vector>

#include "farm_sites.h"
#include "measured_process.h"

namespace tdw::bench {

// The figures of the client's first `polls` timer runs over the sites at `addresses`, in a new
// program folder `programFolder`; fewer when the client ended or took longer than `timeoutS`
// seconds in all.
std::vector<Figures> DesktopPolls(const std::string& tidewell, const std::string& programFolder,
                                  const std::vector<std::string>& addresses, SiteNames names,
                                  int polls, int timeoutS);

}  // namespace tdw::bench
