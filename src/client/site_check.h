// The site check: fetches the popup information of a list of sites and turns each document into
// posting records, without judging them (reception decides what is new). User-interface thread:
// every row's request is prepared here, all of them are then fetched at once by the transport's
// worker thread while the event loop turns, and each document is read (its plugin called) here
// again as its transfer ends. What a row's document gives depends on that row alone, so a run
// gives each row what checking the rows one after another would give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fetch_state.h"
#include "core/records.h"
#include "net/http_request.h"
#include "net/transfer_batch.h"

namespace tdw {

// How a row's fetch went; written by CheckSites.
enum class FetchOutcome {
  kNotFetched,    // no request: a disabled plugin, an address without "/", or not checked yet
  kDocument,      // a 2xx response: its records (if any) are the row's
  kNotModified,   // 304: the document is as it was when last received; no records
  kStatusNotice,  // any other status: one notice record
  kUnreachable,   // no whole response: not sent, broken off, certificate refused, redirect refused
  kTooLarge,      // a 2xx body too large to be read (see CheckEntry::problem): no records
  kBrokenFeed,    // a 2xx body that is a feed but cannot be read (see CheckEntry::problem)
  kForbiddenRedirect,  // a redirect to where the client never goes (see CheckEntry::problem)
  kSignInRefused,  // a 401 to the site's sign-in, or a 407 of the proxy (see CheckEntry::problem)
  kWebPage,  // a 2xx body that is an HTML page, neither feed nor popup information: the address
             // no longer gives what the site was subscribed for (see CheckEntry::problem)
};

// One row of a check run, copied from the site's entry when the list is built.
struct CheckEntry {
  std::string address;   // "https://" host "/" path, or host "/" path (plain HTTP)
  bool noProxy = false;  // fetched directly even when the proxy option is on
  // Written by CheckSites: this row's records are results[firstResult, firstResult + resultCount)
  // of the run's ResultList.
  int32_t firstResult = 0;
  int32_t resultCount = 0;
  std::string lastModified;
  std::string pluginName;  // empty for a plain site
  int64_t askedAt = 0;     // when the run that asks the row began (client/poll_clock.h)
  // What the last received fetch left (its validators are sent back); CheckSites replaces it with
  // what this run learnt, to be remembered once reception has taken the records in.
  FetchMemory memory;
  FetchOutcome outcome = FetchOutcome::kNotFetched;
  // Written by CheckSites: the document was a feed, and each of the row's records carries its
  // item's identity (client/feed_postings.h).
  bool feed = false;
  // Written by CheckSites for kTooLarge, kBrokenFeed, kForbiddenRedirect, kSignInRefused and
  // kWebPage: what a user's run tells about the row.
  std::string problem;
  // Written by CheckSites: the status of the response (0 when none came) and, for kUnreachable,
  // why it did not arrive.
  long status = 0;
  ResponseFailure failure = ResponseFailure::kNone;
};

using CheckList = std::vector<CheckEntry>;
using ResultList = std::vector<PopupInfo>;

// The request that asks for a row's document, as the check sends it (a plain site's with the feed
// limit); nothing for an address without "/" that names none. A proxy port that is no port number
// or an empty host raises error 1 with the user's text.
std::optional<HttpRequest> DocumentRequest(const CheckEntry& row);

// Judges what `response` to `request` says of `row` before any document is read, as the check
// does: a refused sign-in, a redirect to where the client never goes, no whole response, 304, an
// error status (its notice appended to `results`), a body too large. True, with row.outcome
// kDocument, when the row's document is there to be read; false when it is not (also for a
// document unchanged since row.lastModified).
bool JudgeResponse(CheckEntry& row, const HttpRequest& request, const HttpResponse& response,
                   ResultList& results);

// What a user's run says about a site whose feed cannot be read, and why (the feed reader's words).
std::string BrokenFeedText(const std::string& address, const std::string& problem);

// What a user's run says about a site whose popup information document was too large to be read.
std::string TooLargeText(const std::string& address);

// What a user's run says about a site whose address answered with an HTML page.
std::string WebPageText(const std::string& address);

// The check row of site number `site`, with what `memories` hold for its address. A site whose
// history holds no record is asked for its document unconditionally.
CheckEntry CheckEntryFor(int32_t site, const FetchMemories& memories);

// Checks every row of `list` and fills `results` (emptied first) and every row's range of results
// and outcome, the rows' ranges in row order. A row whose request could not be sent or whose
// response broke off gets an empty range and the run goes on; the result is false when at least
// one row was unreachable, true otherwise. A plugin site's document goes to its plugin; any other
// document is a feed's items, newest first, when it is a feed (formats/feed_reader.h), else popup
// information. A document that is too large, or a feed that cannot be read, gives its row no
// records, and the run goes on. A row whose address holds no "/" yields no records. A proxy port
// that is no port number or an empty host raises error 1 with the user's text before anything is
// fetched; plugin failures raise their errors, ending the run. The event loop turns while the
// transfers run and before each row's document is read (client/run_driver.h).
bool CheckSites(CheckList& list, ResultList& results);

// The check of a list's rows, each row read as its transfer ends: the part of a run that
// CheckSites and the check runs (client/poll_scheduler.h) share. The list must outlive it.
class SiteCheck {
 public:
  explicit SiteCheck(CheckList& list) : list_(list) {}

  // Prepares every row's request in row order (a plugin site's object is asked whether it is
  // enabled) and starts their transfers; the driver is woken as each ends. A proxy port that is no
  // port number or an empty host raises error 1 with the user's text before anything is fetched.
  void Start();
  // Reads the next row that is ready: a row without a request first, in row order, then the row
  // whose transfer ended first of those not read yet; its index. The row's outcome is set, its
  // records are put in `records` (emptied first; the row's range is [0, resultCount)), and its
  // response is let go of. None while every row left is still being fetched. Plugin failures
  // raise their errors.
  std::optional<size_t> ReadNext(ResultList& records);
  // True once every row has been read.
  bool Done() const { return read_ == list_.size(); }

 private:
  CheckList& list_;
  std::vector<HttpRequest> requests_;   // each emptied once its row is read
  std::vector<size_t> rowOf_;           // each request's row
  std::vector<size_t> withoutRequest_;  // the rows that have none, in row order
  size_t passed_ = 0;                   // of them, those read
  std::optional<TransferBatch> batch_;
  size_t read_ = 0;
};

}  // namespace tdw
