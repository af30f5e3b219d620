#include "retrieval/site_commands.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "retrieval/poll_scheduler.h"
#include "retrieval/reception.h"
#include "retrieval/site_check.h"

namespace tdw {

namespace {

constexpr const char* kNothingNewText = "ポップアップ情報はありません。";

}  // namespace

void ReloadSite(int32_t site) {
  // A run under way shares the sites and their histories; it checks this site too, and now
  // announces what it finds to the user.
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
    CheckList list(2);
    list[0].address = entry.address;
    list[0].noProxy = entry.noProxy;
    list[0].lastModified = entry.lastModified;
    list[0].pluginName = entry.pluginName;
    ResultList results;
    if (CheckSites(list, results)) {
      ErrorContext.clear();
      ProcessResults(list, results, 0);
    } else {
      ShowMessage(kConnectionFailedText, kStyleStop);
    }
    BusyPointerOff();
  });
}

}  // namespace tdw
