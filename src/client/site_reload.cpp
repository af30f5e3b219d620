#include "client/site_commands.h"

#include "client/poll_scheduler.h"
#include "client/reception.h"
#include "client/site_check.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"

namespace tdw {

void ReloadSite(int32_t site) {
  // Runs never overlap: during a poll this request only makes it a user's poll, whose results
  // this site's are among.
  if (PollRunning()) {
    PollAllSites(0);
    return;
  }
  const PollRunScope run(0);
  RunUserCommand([site] {
    BusyPointerOn();
    const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
    if (entry.excluded != 0) {
      ShowMessage(kNothingNewText, kStyleInformation);
      BusyPointerOff();
      return;
    }
    CheckList list = {CheckEntryFor(site, ReadFetchState()), CheckEntry{}};
    ResultList results;
    const bool reached = CheckSites(list, results);
    ReceiveCheckedSites(list, results, reached, 0);
    BusyPointerOff();
  });
}

}  // namespace tdw
