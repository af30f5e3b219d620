/*
 * Keeps what each site's last fetch brought, works out how long to wait before the next one, and
 * words it all for the user. After a run, RecordRunStatus reads the stored lines, lets TakeAnswer
 * fold each asked row into its site's status, and writes the lines back if they changed.
 * StatusFrom and FieldsOf convert between a line's fields and SiteStatus by the positions in the
 * Field enum. The count of failures in a row kept there drives PauseAfterLastAsk, and
 * StatusDescription shows the resulting pause. A failed write is swallowed, since the status can
 * be recorded again by a later run.
 */
#include "client/site_status.h"

#include <algorithm>
#include <string_view>

#include "client/poll_clock.h"
#include "client/site_keys.h"
#include "core/app_error.h"
#include "core/text.h"
#include "core/ui_text.h"

namespace tdw {

namespace {

// The fields of a line after its address, in this order.
enum Field : size_t {
  // These positions are the layout of stored lines. A new field goes just before kFieldCount,
  // where lines written without it read as empty.
  kLastAsked,
  kAnswer,
  kHttpStatus,
  kFailure,
  kNewPostings,
  kLastPosting,
  kFailuresInARow,
  kProblem,
  kFieldCount,
};

constexpr FieldWord<FetchAnswer> kAnswerWords[] = {
    {FetchAnswer::kNotAsked, "none"},          {FetchAnswer::kNewPostings, "new"},
    {FetchAnswer::kNothingNew, "nothing-new"}, {FetchAnswer::kNotModified, "not-modified"},
    {FetchAnswer::kHttpStatus, "status"},      {FetchAnswer::kUnreachable, "unreachable"},
    {FetchAnswer::kUnreadable, "unreadable"},  {FetchAnswer::kSignInRefused, "sign-in-refused"},
};
// Stored lines hold these words, so changing one changes how existing lines are read. They do not
// always follow the enumerator: kCertificateOther is "certificate-refused".
constexpr FieldWord<ResponseFailure> kFailureWords[] = {
    {ResponseFailure::kNone, "none"},
    {ResponseFailure::kHostNotFound, "host-not-found"},
    {ResponseFailure::kRefused, "refused"},
    {ResponseFailure::kTimedOut, "timed-out"},
    {ResponseFailure::kCertificateExpired, "certificate-expired"},
    {ResponseFailure::kCertificateUnknownIssuer, "certificate-unknown-issuer"},
    {ResponseFailure::kCertificateSelfSigned, "certificate-self-signed"},
    {ResponseFailure::kCertificateWrongHost, "certificate-wrong-host"},
    {ResponseFailure::kCertificateOther, "certificate-refused"},
    {ResponseFailure::kTlsFailed, "tls-failed"},
    {ResponseFailure::kProxy, "proxy"},
    {ResponseFailure::kBrokenOff, "broken-off"},
    {ResponseFailure::kRedirectRefused, "redirect-refused"},
    {ResponseFailure::kOther, "other"},
};

// Gives 0 for text that is empty, too long or refused by IsDigits. Eighteen digits stay below the
// int64_t limit of about 9.22e18, so stoll cannot overflow.
int64_t NumberOf(const std::string& text) {
  if (text.empty() || text.size() > 18 || !IsDigits(text, false)) return 0;
  return std::stoll(text);
}

SiteStatus StatusFrom(std::vector<std::string> fields) {
  // Pads a short line with empty fields, so that the indexing below stays in bounds; an empty
  // number reads as 0.
  fields.resize(kFieldCount);
  SiteStatus status;
  status.lastAsked = NumberOf(fields[kLastAsked]);
  status.answer = ValueOf(kAnswerWords, fields[kAnswer]);
  // The limit is applied while the value is still 64 bits wide, so the narrowing cast cannot
  // change it; 1000 becomes 999.
  status.httpStatus = static_cast<long>(std::min<int64_t>(NumberOf(fields[kHttpStatus]), 999));
  status.failure = ValueOf(kFailureWords, fields[kFailure]);
  status.newPostings =
      static_cast<int32_t>(std::min<int64_t>(NumberOf(fields[kNewPostings]), 1 << 30));
  status.lastPosting = NumberOf(fields[kLastPosting]);
  // Capped at 1073741824, which fits int32_t and leaves TakeAnswer room to count further.
  status.failuresInARow =
      static_cast<int32_t>(std::min<int64_t>(NumberOf(fields[kFailuresInARow]), 1 << 30));
  status.problem = fields[kProblem];
  return status;
}

std::vector<std::string> FieldsOf(const SiteStatus& status) {
  std::vector<std::string> fields(kFieldCount);
  fields[kLastAsked] = std::to_string(status.lastAsked);
  fields[kAnswer] = WordOf(kAnswerWords, status.answer);
  fields[kHttpStatus] = std::to_string(status.httpStatus);
  fields[kFailure] = WordOf(kFailureWords, status.failure);
  fields[kNewPostings] = std::to_string(status.newPostings);
  fields[kLastPosting] = std::to_string(status.lastPosting);
  fields[kFailuresInARow] = std::to_string(status.failuresInARow);
  fields[kProblem] = status.problem;
  return fields;
}

// The answers that lengthen a site's row of failures in TakeAnswer; any other answer ends it.
bool IsFailure(FetchAnswer answer) {
  return answer == FetchAnswer::kHttpStatus || answer == FetchAnswer::kUnreachable ||
         answer == FetchAnswer::kUnreadable || answer == FetchAnswer::kSignInRefused;
}

std::string ResponseFailureText(ResponseFailure failure) {
  switch (failure) {
    case ResponseFailure::kHostNotFound:
      return Tr(TDW_TEXT("SiteStatus", "サーバーの名前が見つかりません。"));
    case ResponseFailure::kRefused:
      return Tr(TDW_TEXT("SiteStatus", "サーバーが接続を拒否しました。"));
    case ResponseFailure::kTimedOut:
      return Tr(TDW_TEXT("SiteStatus", "サーバーが時間内に応答しませんでした。"));
    case ResponseFailure::kCertificateExpired:
      return Tr(TDW_TEXT("SiteStatus", "サーバーの証明書の有効期限が切れています。"));
    case ResponseFailure::kCertificateUnknownIssuer:
      return Tr(TDW_TEXT("SiteStatus", "サーバーの証明書の発行者が信頼されていません。"));
    case ResponseFailure::kCertificateSelfSigned:
      return Tr(
          TDW_TEXT("SiteStatus", "サーバーの証明書は自己署名で、発行者が信頼されていません。"));
    case ResponseFailure::kCertificateWrongHost:
      return Tr(TDW_TEXT("SiteStatus", "サーバーの証明書は別のホスト名のものです。"));
    case ResponseFailure::kCertificateOther:
      return Tr(TDW_TEXT("SiteStatus", "サーバーの証明書が受け入れられませんでした。"));
    case ResponseFailure::kTlsFailed:
      return Tr(
          TDW_TEXT("SiteStatus", "サーバーとの暗号化された接続 (TLS) を確立できませんでした。"));
    case ResponseFailure::kProxy: return Tr(TDW_TEXT("SiteStatus", "プロキシに接続できません。"));
    case ResponseFailure::kBrokenOff: return Tr(TDW_TEXT("SiteStatus", "応答が途中で切れました。"));
    case ResponseFailure::kRedirectRefused:
      return Tr(TDW_TEXT("SiteStatus", "転送先へは転送できません。"));
    // No cause to name: both get the general sentence after the switch.
    case ResponseFailure::kNone:
    case ResponseFailure::kOther: break;
  }
  return Tr(TDW_TEXT("SiteStatus", "サーバーに接続できません。"));
}

std::string AnswerText(const SiteStatus& status) {
  switch (status.answer) {
    case FetchAnswer::kNotAsked: return Tr(TDW_TEXT("SiteStatus", "まだ受信していません。"));
    case FetchAnswer::kNewPostings:
      return Tr(TDW_TEXT("SiteStatus", "新着 %1 件"), {std::to_string(status.newPostings)});
    case FetchAnswer::kNothingNew: return Tr(TDW_TEXT("SiteStatus", "新着なし"));
    case FetchAnswer::kNotModified: return Tr(TDW_TEXT("SiteStatus", "新着なし (更新なし 304)"));
    default: break;
  }
  // The answers that are not failures have returned above, so FailureText has a sentence for what
  // is left.
  return FailureText(status);
}

// Whole hours are given as hours, anything else as minutes rounded up: 7200 gives 2 hours, 5400
// gives 90 minutes, and 61 gives 2 minutes.
std::string DurationText(int64_t seconds) {
  if (seconds % 3600 == 0) {
    return Tr(TDW_TEXT("SiteStatus", "%1 時間"), {std::to_string(seconds / 3600)});
  }
  return Tr(TDW_TEXT("SiteStatus", "%1 分"), {std::to_string((seconds + 59) / 60)});
}

}  // namespace

const char* WordOf(FetchAnswer answer) { return WordOf(kAnswerWords, answer); }
const char* WordOf(ResponseFailure failure) { return WordOf(kFailureWords, failure); }

SiteStatusTable ReadSiteStatus() {
  SiteStatusTable table;
  for (auto& [address, fields] : ReadSiteKeyedFile(kSiteStatusFile)) {
    table.emplace(address, StatusFrom(std::move(fields)));
  }
  return table;
}

SiteStatus StatusIn(const SiteStatusTable& table, const std::string& address) {
  const auto found = table.find(address);
  return found == table.end() ? SiteStatus{} : found->second;
}

int64_t PauseAfterLastAsk(const SiteStatus& status, int64_t intervalSeconds) {
  if (!status.BackedOff()) return intervalSeconds;
  int64_t pause = intervalSeconds;
  // Doubles once when the count equals kFailuresBeforeBackOff and once more for each failure
  // beyond it. With an interval of 600 seconds that is 1200, then 2400, as long as the cap is not
  // reached.
  for (int32_t f = kFailuresBeforeBackOff - 1; f < status.failuresInARow; ++f) {
    pause *= 2;
    // Leaving at the cap also keeps a long row of failures from doubling the pause past what
    // int64_t holds.
    if (pause >= kLongestBackOffSeconds) break;
  }
  // The outer max keeps a site whose own interval exceeds the cap at that interval; backing off
  // must not make it polled more often.
  return std::max(intervalSeconds, std::min(pause, kLongestBackOffSeconds));
}

// The count of new postings matters only for a document, where it separates new from nothing new.
// The four outcomes that end as kUnreadable are told apart for the user only by the row's problem
// text.
FetchAnswer AnswerOf(const CheckEntry& row, int32_t newPostings) {
  switch (row.outcome) {
    case FetchOutcome::kNotFetched: return FetchAnswer::kNotAsked;
    case FetchOutcome::kDocument:
      return newPostings > 0 ? FetchAnswer::kNewPostings : FetchAnswer::kNothingNew;
    case FetchOutcome::kNotModified: return FetchAnswer::kNotModified;
    case FetchOutcome::kStatusNotice: return FetchAnswer::kHttpStatus;
    case FetchOutcome::kUnreachable: return FetchAnswer::kUnreachable;
    case FetchOutcome::kSignInRefused: return FetchAnswer::kSignInRefused;
    case FetchOutcome::kTooLarge:
    case FetchOutcome::kBrokenFeed:
    case FetchOutcome::kForbiddenRedirect:
    case FetchOutcome::kWebPage: return FetchAnswer::kUnreadable;
  }
  return FetchAnswer::kNotAsked;
}

void TakeAnswer(SiteStatus& status, const RowAnswer& answer, int64_t now) {
  const CheckEntry& row = answer.row;
  // Set before the early return, so the time of the last ask moves on even when the answer could
  // not be stored.
  status.lastAsked = now;
  // What could not be stored is the program's failure, not the site's: it comes again.
  if (!answer.received) return;
  status.answer = AnswerOf(row, answer.newPostings);
  status.httpStatus = row.status;
  status.failure = row.failure;
  status.problem = row.problem;
  status.newPostings = answer.newPostings;
  // Moves only when something new came; otherwise the time of the earlier arrival stays, while
  // newPostings is overwritten by each answer.
  if (answer.newPostings > 0) status.lastPosting = now;
  // Three cases: success resets the count, a failure without a requested pause adds one, and a
  // failure with one leaves the count as it was.
  if (!IsFailure(status.answer)) {
    status.failuresInARow = 0;
  } else if (row.memory.retryNotBefore == 0) {
    // A site that asked for a pause (Retry-After) gets it; that is not a failure to back off.
    ++status.failuresInARow;
  }
}

SiteStatusTable RecordRunStatus(const std::vector<RowAnswer>& answers) {
  SiteKeyedLines lines = ReadSiteKeyedFile(kSiteStatusFile);
  const SiteKeyedLines before = lines;
  for (const RowAnswer& answer : answers) {
    // A row that was not fetched says nothing about its site, whose earlier status stays.
    if (answer.row.outcome == FetchOutcome::kNotFetched) continue;
    const std::string& address = answer.SiteAddress();
    const auto found = lines.find(address);
    // Starts from the line as it stands now, so two answers for one address in the same run build
    // on each other.
    SiteStatus status = found == lines.end() ? SiteStatus{} : StatusFrom(found->second);
    // The row's own time of asking is preferred, because recording happens later; the clock stands
    // in when the row has none.
    TakeAnswer(status, answer, answer.row.askedAt != 0 ? answer.row.askedAt : PollClockNow());
    lines[address] = FieldsOf(status);
  }
  DropUnsubscribed(lines);
  if (lines != before) {
    try {
      WriteSiteKeyedFile(kSiteStatusFile, lines);
    } catch (const AppError&) {
      // The next run writes it again.
    }
  }
  SiteStatusTable table;
  // Built from the lines in memory, not read again, so the caller gets this run's status even when
  // the write failed. The fields are moved out, so the lines must not be used after this.
  for (auto& [address, fields] : lines) table.emplace(address, StatusFrom(std::move(fields)));
  return table;
}

// Clears a site's answer, failures and time of last ask, for instance when its address changes. An
// address without a line has nothing to clear.
void RestartSiteStatus(const std::string& address) {
  SiteKeyedLines lines = ReadSiteKeyedFile(kSiteStatusFile);
  const auto found = lines.find(address);
  if (found == lines.end()) return;
  SiteStatus fresh;
  // The arrival time is kept because LastPostingDate falls back on it for postings that bear no
  // date. It must be read before the fields are replaced below.
  fresh.lastPosting = StatusFrom(found->second).lastPosting;
  found->second = FieldsOf(fresh);
  try {
    WriteSiteKeyedFile(kSiteStatusFile, lines);
  } catch (const AppError&) {
    // The site keeps the old address's status until its next run; nothing else is lost.
  }
}

// The status must be the one from before TakeAnswer took this row, or the row is compared with
// itself. A 404 after a 404 is the same failure, a 500 after a 404 is not; other kinds of failure
// never count as the same.
bool SameFailureAgain(const SiteStatus& status, const CheckEntry& row) {
  return status.answer == FetchAnswer::kHttpStatus && row.outcome == FetchOutcome::kStatusNotice &&
         status.httpStatus == row.status;
}

std::string FailureText(FetchAnswer answer, long httpStatus, ResponseFailure failure,
                        const std::string& problem) {
  switch (answer) {
    case FetchAnswer::kHttpStatus:
      return Tr(TDW_TEXT("SiteStatus", "サーバーがエラー %1 を返しました。"),
                {std::to_string(httpStatus)});
    case FetchAnswer::kUnreachable: return ResponseFailureText(failure);
    case FetchAnswer::kUnreadable:
    case FetchAnswer::kSignInRefused:
      // The problem text recorded with the row is more exact, so the general sentence serves only
      // when it is empty.
      return problem.empty() ? Tr(TDW_TEXT("SiteStatus", "受信した文書を読めません。")) : problem;
    default: break;
  }
  // Answers that are not failures have no text, so callers can take an empty result as no failure.
  return "";
}

std::string FailureText(const SiteStatus& status) {
  return FailureText(status.answer, status.httpStatus, status.failure, status.problem);
}

std::string FailureText(const CheckEntry& row) {
  // The count passed here has no effect on the text: a document gives an empty one with or without
  // new postings.
  return FailureText(AnswerOf(row, 0), row.status, row.failure, row.problem);
}

std::string StatusDescription(const SiteStatus& status, int64_t intervalSeconds) {
  // Both are checked because a site may have been asked while its answer could not be stored; it
  // then still shows when it was last asked.
  if (status.answer == FetchAnswer::kNotAsked && status.lastAsked == 0) {
    return Tr(TDW_TEXT("SiteStatus", "まだ受信していません。"));
  }
  std::string text = Tr(TDW_TEXT("SiteStatus", "最後の確認: %1  %2"),
                        {LocalTimeText(status.lastAsked), AnswerText(status)});
  text += "\n";
  text += status.lastPosting == 0
              ? Tr(TDW_TEXT("SiteStatus", "最後の新着: なし"))
              : Tr(TDW_TEXT("SiteStatus", "最後の新着: %1"), {LocalTimeText(status.lastPosting)});
  if (status.Failing()) {
    text += "\n";
    text += Tr(TDW_TEXT("SiteStatus", "%1 回続けて失敗しています。"),
               {std::to_string(status.failuresInARow)});
  }
  // Added without a line break, so it continues the line of the failure count. The interval passed
  // in must be the one the site is polled at, or the pause and the next check shown here are
  // wrong.
  if (status.BackedOff()) {
    const int64_t pause = PauseAfterLastAsk(status, intervalSeconds);
    text += Tr(TDW_TEXT("SiteStatus", "確認の間隔を %1 に延ばしています (次の自動確認: %2)。"),
               {DurationText(pause), LocalTimeText(status.lastAsked + pause)});
  }
  return text;
}

}  // namespace tdw
