// What the program knows of each site's fetches: when it was last asked, what came back, when its
// last posting arrived, and how many times in a row it failed, which backs it off (asked less
// and less often, up to once a day, until it answers again). Kept in the data folder's
// TDWSTATUS.TXT (docs/site-files-format.md), keyed by the site's address and following its
// address changes (client/site_keys.h). Written once a run's reception is done; a missing file
// means nothing is known yet. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/site_check.h"
#include "net/http_request.h"
#include "storage/site_keyed_file.h"

namespace tdw {

inline constexpr SiteKeyedFile kSiteStatusFile{"TDWSTATUS.TXT", "Tidewell site status 1"};

// After this many failures in a row, each further one doubles the pause before the next ask.
inline constexpr int32_t kFailuresBeforeBackOff = 3;
// The longest pause a backed-off site gets.
inline constexpr int64_t kLongestBackOffSeconds = int64_t{24} * 60 * 60;

// What the last ask of a site brought.
enum class FetchAnswer {
  kNotAsked,       // nothing known
  kNewPostings,    // postings that were new (SiteStatus::newPostings of them)
  kNothingNew,     // a document with nothing new in it
  kNotModified,    // 304: the document is as it was
  kHttpStatus,     // another status than 2xx or 304 (SiteStatus::httpStatus)
  kUnreachable,    // no whole response (SiteStatus::failure says why)
  kUnreadable,     // a document that could not be read (SiteStatus::problem says why)
  kSignInRefused,  // the site's or the proxy's sign-in was refused
};

struct SiteStatus {
  int64_t lastAsked = 0;  // seconds since 1970 (UTC); 0: never
  FetchAnswer answer = FetchAnswer::kNotAsked;
  long httpStatus = 0;
  ResponseFailure failure = ResponseFailure::kNone;
  std::string problem;
  int32_t newPostings = 0;
  int64_t lastPosting = 0;  // when the last new posting arrived; 0: never
  int32_t failuresInARow = 0;

  bool Failing() const { return failuresInARow > 0; }
  bool BackedOff() const { return failuresInARow >= kFailuresBeforeBackOff; }
  bool operator==(const SiteStatus&) const = default;
};

using SiteStatusTable = std::map<std::string, SiteStatus>;  // by site address

// The words the file and tdwtool give each answer and failure ("new", "certificate-expired", …).
const char* WordOf(FetchAnswer answer);
const char* WordOf(ResponseFailure failure);

SiteStatusTable ReadSiteStatus();
// The status of the site with this address: nothing known when the table has none.
SiteStatus StatusIn(const SiteStatusTable& table, const std::string& address);

// The pause a site polled every `intervalSeconds` gets after its last ask: the interval, doubled
// for each failure in a row from the kFailuresBeforeBackOff-th on, kLongestBackOffSeconds at most
// (never shorter than the interval).
int64_t PauseAfterLastAsk(const SiteStatus& status, int64_t intervalSeconds);

// What one row of a run brought, for its site's status: nothing for a row that made no request.
struct RowAnswer {
  const CheckEntry& row;
  int32_t newPostings = 0;
  bool received = true;  // reception took the row's records in
  // The site's address now, when reception made it another than the row's (an announced address
  // the site followed).
  std::string address{};

  const std::string& SiteAddress() const { return address.empty() ? row.address : address; }
};
// `status` after `answer`, asked at `now`.
void TakeAnswer(SiteStatus& status, const RowAnswer& answer, int64_t now);

// Takes in what each asked row of a run brought, for the site's address now, and writes the file,
// dropping the sites that are gone; returns every site's status as it is now. A failure to write is
// dropped: the status is only what the program tells the user.
SiteStatusTable RecordRunStatus(const std::vector<RowAnswer>& answers);

// The user gave a site the address `address` (its lines carried there, client/site_keys.h): what
// its old address answered says nothing of the new one, whose status starts afresh but for when
// the site's last posting arrived. A failure to write is dropped.
void RestartSiteStatus(const std::string& address);

// Why a failing row failed, in the user's words ("証明書の期限が切れています。"); "" when it did
// not fail.
std::string FailureText(FetchAnswer answer, long httpStatus, ResponseFailure failure,
                        const std::string& problem);
std::string FailureText(const SiteStatus& status);
std::string FailureText(const CheckEntry& row);
// The answer a row's fetch gives.
FetchAnswer AnswerOf(const CheckEntry& row, int32_t newPostings);

// True when the row's answer is the failure the site's last answer was already: the same HTTP
// status again. Its notice is not announced a second time.
bool SameFailureAgain(const SiteStatus& status, const CheckEntry& row);

// The status in full, a line each: when the site was last asked and what came back, its last
// posting, the back-off. For the site dialog and the site list's tool tip.
std::string StatusDescription(const SiteStatus& status, int64_t intervalSeconds);

}  // namespace tdw
