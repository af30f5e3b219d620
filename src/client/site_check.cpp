#include "client/site_check.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "client/feed_postings.h"
#include "client/notice_texts.h"
#include "client/poll_clock.h"
#include "client/run_driver.h"
#include "client/sign_ins.h"
#include "core/app_error.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "formats/feed_reader.h"
#include "formats/popup_info_parser.h"
#include "net/http_request.h"
#include "net/web_address.h"
#include "plugins/plugin_object.h"
#include "plugins/plugin_row.h"
#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {
namespace {

// %1 is the site's address in each.
constexpr UiText kTextForbiddenRedirect =
    TDW_TEXT("SiteCheck", "%1は許可されていない転送先へ転送されたため受信できません。");
constexpr UiText kTextInsecureRedirect =
    TDW_TEXT("SiteCheck",
             "%1は暗号化されない http:// のアドレスへ転送されたため受信できません。"
             "HTTPS で登録したサイトは HTTPS でのみ受信します。");
constexpr UiText kTextFeedTooLarge =
    TDW_TEXT("SiteCheck", "%1の文書は %2 バイトを超えているため受信できません。");
constexpr UiText kTextBrokenFeed = TDW_TEXT("SiteCheck", "%1のフィードを受信できません。%2");
constexpr UiText kTextPopupInfoTooLarge =
    TDW_TEXT("SiteCheck", "%1のポップアップ情報は %2 バイトを超えているため受信できません。");
constexpr UiText kTextSignInRefused = TDW_TEXT(
    "SiteCheck",
    "%1のサインインが受け付けられませんでした。ユーザー名とパスワードを確かめてください。");
constexpr UiText kTextProxySignInRefused =
    TDW_TEXT("SiteCheck",
             "%1を受信できません。プロキシがサインインを受け付けませんでした。"
             "オプションのプロキシのユーザー名とパスワードを確かめてください。");

// Where a row's document is; nothing for an address without "/": it names no document. An
// "https://" address without a path names the site's root. An address that names no host fails;
// one that cannot be asked otherwise (a malformed host, another scheme, a user part) gives a
// request that is never sent.
std::optional<WebAddress> PlaceOf(const std::string& address) {
  if (!StartsWithNoCase(address, "https://") && address.find('/') == std::string::npos) {
    return std::nullopt;
  }
  if (NamesNoHost(address))
    Fail(Tr(TDW_TEXT("SiteCheck", "インターネットのセッションスタートに失敗しました。")));
  std::optional<WebAddress> place = ParseWebAddress(address);
  // A sign-in is kept apart from the address, never taken from it.
  if (!place || !place->user.empty() || !place->password.empty()) {
    place = WebAddress{};
    place->host = address;  // no plain host: HttpRequest::HasPlainHost refuses it
  }
  return place;
}

// The request of a row: proxy and validators decided here, on this thread, from the options.
HttpRequest RequestFor(const CheckEntry& row, const WebAddress& place) {
  HttpRequest request;
  const bool proxied = Options.useProxy && !row.noProxy;
  request.proxyHost = proxied ? Trim(Options.proxyAddress) : "";
  if (!request.proxyHost.empty()) {
    const std::optional<long> port = ProxyPortNumber(Options.proxyPort);
    if (!port) Fail(Tr(TDW_TEXT("SiteCheck", "インターネットに接続できません。")));
    request.proxyPort = *port;
  }
  // With the proxy option off, the desktop's own proxy settings hold; a site marked to go without
  // a proxy goes without any.
  request.systemProxy = !Options.useProxy && !row.noProxy;
  request.secure = place.secure;
  request.host = place.host;
  request.port = place.port;
  request.path = place.path;
  request.signIn = KeptSignIn(SignInKind::kSite, place.Origin());
  if (!request.proxyHost.empty()) {
    request.proxySignIn = KeptSignIn(SignInKind::kProxy, NamedProxyTarget());
  }
  // The program's name and version stay what they were when it started.
  static const std::string agent = ProgramName() + " " + VersionText();
  request.agent = agent;
  request.ifNoneMatch = row.memory.etag;
  request.ifModifiedSince = row.memory.lastModified;
  // Feeds are far longer than popup information; a longer popup information document is refused
  // once it is read (ReadDocument), a plugin's at once.
  request.bodyLimit = row.pluginName.empty() ? kMaxFeedBytes : kMaxBodyBytes;
  return request;
}

PopupInfo StatusNotice(long status) {
  PopupInfo notice;
  notice.Kind = PostingKind::kNotice;
  notice.Subject = "Error Code: " + std::to_string(status);
  notice.Body = kErrorNoticeBody.source;
  notice.UpdateDateTime = NowText();
  return notice;
}

void AppendPopupInfoPostings(const std::string& document, ResultList& results) {
  std::string_view text = document;
  while (!text.empty()) {
    PopupInfo record;
    ParsePopupInfo(text, record);
    results.push_back(std::move(record));
  }
}

void AppendPluginPostings(const std::string& pluginName, const std::string& lastModified,
                          const std::string& document, ResultList& results) {
  PluginObject plugin(pluginName);
  PostingsTable table;
  if (!plugin.IO(table, lastModified, document)) return;
  for (size_t q = 0; q < table.size(); ++q) {
    PopupInfo record;
    ReadPluginRow(table, record, q);
    record.Version = plugin.PluginVersion();
    results.push_back(std::move(record));
  }
}

bool PluginEnabled(const std::string& pluginName) { return PluginObject(pluginName).LoadEnabled(); }

// A 429 or 503 that asks for a pause keeps the site out of the automatic polls until then.
void NoteRetryPause(const HttpResponse& response, FetchMemory& memory) {
  if (response.status != 429 && response.status != 503) return;
  const int64_t now = PollClockNow();
  const int64_t pause = std::min(response.RetryAfterSeconds(now), kLongestRetryPause);
  if (pause > 0) memory.retryNotBefore = now + pause;
}

std::string DocumentTooLargeText(const CheckEntry& row) {
  if (!row.pluginName.empty()) return TooLargeText(row.address);
  return Tr(kTextFeedTooLarge, {row.address, std::to_string(kMaxFeedBytes)});
}

// A plain site's document: a feed's items, else its popup information.
void ReadDocument(CheckEntry& row, const HttpResponse& response, ResultList& results) {
  const std::string contentType = response.Header("Content-Type").value_or("");
  const std::string location = response.Header("Content-Location").value_or("");
  // After a redirect the document is where the last request found it, which its relative links
  // resolve against.
  const std::string& address = response.url.empty() ? row.address : response.url;
  const FeedReading reading = ReadFeed(response.body, {contentType, address, location});
  switch (reading.status) {
    case FeedStatus::kFeed:
      row.feed = true;
      AppendFeedPostings(reading.feed, results);
      return;
    case FeedStatus::kBroken:
      row.outcome = FetchOutcome::kBrokenFeed;
      row.problem = BrokenFeedText(row.address, reading.problem);
      return;
    case FeedStatus::kWebPage:
      // A feed or popup information address that now answers with a page ("moved", a login).
      row.outcome = FetchOutcome::kWebPage;
      row.problem = WebPageText(row.address);
      return;
    case FeedStatus::kNotAFeed: break;
  }
  if (response.body.size() > kMaxBodyBytes) {
    row.outcome = FetchOutcome::kTooLarge;
    row.problem = TooLargeText(row.address);
    return;
  }
  AppendPopupInfoPostings(Cp932Decode(response.body), results);
}

// Turns one row's response to `request` into its records and outcome.
void ReadResponse(CheckEntry& row, const HttpRequest& request, const HttpResponse& response,
                  ResultList& results) {
  if (!JudgeResponse(row, request, response, results)) return;
  if (row.pluginName.empty()) {
    ReadDocument(row, response, results);
  } else {
    AppendPluginPostings(row.pluginName,
                         HttpDateToText(response.Header("Last-Modified").value_or("")),
                         Cp932Decode(response.body), results);
  }
}

bool HasHistory(int32_t site) {
  std::error_code ec;
  const auto size =
      std::filesystem::file_size(DataDir + MessageFileName(kMessageHeaderTemplate, site), ec);
  return !ec && static_cast<int64_t>(size) > kStoreHeaderSize;
}

}  // namespace

bool JudgeResponse(CheckEntry& row, const HttpRequest& request, const HttpResponse& response,
                   ResultList& results) {
  row.status = response.status;
  // A refused sign-in is the user's to mend, not a site's notice to keep in its history. Some
  // proxies (tinyproxy among them) refuse theirs with a 401 instead of a 407.
  if (response.Arrived() && (response.status == 401 || response.status == 407)) {
    const bool site = response.status == 401 && request.signIn.Given();
    const bool proxy = !site && (response.status == 407 || request.proxySignIn.Given());
    if (site || proxy) {
      row.outcome = FetchOutcome::kSignInRefused;
      row.problem = Tr(site ? kTextSignInRefused : kTextProxySignInRefused, {row.address});
      return false;
    }
  }
  if (response.redirectForbidden) {
    // Not a network failure: the site itself sent the client somewhere it does not go.
    row.outcome = FetchOutcome::kForbiddenRedirect;
    row.problem = Tr(response.redirectInsecure ? kTextInsecureRedirect : kTextForbiddenRedirect,
                     {row.address});
    return false;
  }
  if (!response.Arrived()) {
    row.outcome = FetchOutcome::kUnreachable;
    row.failure = FailureOf(request, response);
    return false;
  }
  row.memory.retryNotBefore = 0;
  if (response.status == 304) {
    row.outcome = FetchOutcome::kNotModified;
    return false;
  }
  if (response.status < 200 || response.status > 299) {
    results.push_back(StatusNotice(response.status));
    NoteRetryPause(response, row.memory);
    row.outcome = FetchOutcome::kStatusNotice;
    return false;
  }
  const std::string lastModified = HttpDateToText(response.Header("Last-Modified").value_or(""));
  const std::string stamp = HttpDateToText(row.lastModified);
  const bool wanted = stamp.empty() || lastModified > stamp;
  if (wanted && response.overflow) {
    row.outcome = FetchOutcome::kTooLarge;
    row.problem = DocumentTooLargeText(row);
    return false;
  }
  row.outcome = FetchOutcome::kDocument;
  row.memory.etag = response.Header("ETag").value_or("");
  row.memory.lastModified = response.Header("Last-Modified").value_or("");
  return wanted;
}

std::optional<HttpRequest> DocumentRequest(const CheckEntry& row) {
  const std::optional<WebAddress> place = PlaceOf(row.address);
  if (!place) return std::nullopt;
  return RequestFor(row, *place);
}

std::string WebPageText(const std::string& address) {
  return Tr(TDW_TEXT("SiteCheck",
                     "%1からはフィードもポップアップ情報も受信できなくなりました。HTML "
                     "のページが返されています。"),
            {address});
}

std::string BrokenFeedText(const std::string& address, const std::string& problem) {
  return Tr(kTextBrokenFeed, {address, problem});
}

std::string TooLargeText(const std::string& address) {
  return Tr(kTextPopupInfoTooLarge, {address, std::to_string(kMaxBodyBytes)});
}

CheckEntry CheckEntryFor(int32_t site, const FetchMemories& memories) {
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  CheckEntry row;
  row.address = entry.address;
  row.noProxy = entry.noProxy;
  row.lastModified = entry.lastModified;
  row.pluginName = entry.pluginName;
  const auto found = memories.find(entry.address);
  if (found != memories.end()) {
    row.memory = found->second;
    // A fresh or emptied history wants the document itself, unchanged or not.
    if (!HasHistory(site)) row.memory.etag = row.memory.lastModified = "";
  }
  return row;
}

namespace {

// CheckSites as a run's steps: the transfers started, then one row read a step as its transfer
// ends; once the last is read, every row's records in row order.
class WholeCheck : public RunSteps {
 public:
  WholeCheck(CheckList& list, ResultList& results)
      : list_(list), results_(results), check_(list), rowRecords_(list.size()) {}

  StepResult Step() override {
    if (!started_) {
      started_ = true;
      results_.clear();
      check_.Start();
    } else {
      ResultList records;
      const std::optional<size_t> row = check_.ReadNext(records);
      if (!row) return StepResult::kWait;
      rowRecords_[*row] = std::move(records);
    }
    if (!check_.Done()) return StepResult::kNext;
    for (size_t i = 0; i < list_.size(); ++i) {
      list_[i].firstResult = static_cast<int32_t>(results_.size());
      results_.insert(results_.end(), std::make_move_iterator(rowRecords_[i].begin()),
                      std::make_move_iterator(rowRecords_[i].end()));
    }
    return StepResult::kDone;
  }

 private:
  CheckList& list_;
  ResultList& results_;
  SiteCheck check_;
  std::vector<ResultList> rowRecords_;
  bool started_ = false;
};

}  // namespace

bool CheckSites(CheckList& list, ResultList& results) {
  WholeCheck check(list, results);
  Drive(check);
  return std::none_of(list.begin(), list.end(), [](const CheckEntry& row) {
    return row.outcome == FetchOutcome::kUnreachable;
  });
}

void SiteCheck::Start() {
  for (size_t i = 0; i < list_.size(); ++i) {
    CheckEntry& row = list_[i];
    row.outcome = FetchOutcome::kNotFetched;
    row.feed = false;
    row.problem.clear();
    row.status = 0;
    row.failure = ResponseFailure::kNone;
    row.firstResult = row.resultCount = 0;
    std::optional<HttpRequest> request;
    if (row.pluginName.empty() || PluginEnabled(row.pluginName)) request = DocumentRequest(row);
    if (!request) {
      withoutRequest_.push_back(i);
      continue;
    }
    requests_.push_back(std::move(*request));
    rowOf_.push_back(i);
  }
  batch_.emplace(requests_, [&platform = CurrentPlatform()] { platform.WakeUp(); });
}

std::optional<size_t> SiteCheck::ReadNext(ResultList& records) {
  records.clear();
  if (passed_ < withoutRequest_.size()) {
    ++read_;
    return withoutRequest_[passed_++];
  }
  std::optional<TransferBatch::Finished> finished = batch_->TakeOne();
  if (!finished) return std::nullopt;
  ++read_;
  const size_t row = rowOf_[finished->request];
  // Read, the request and the response are let go of.
  const HttpRequest request = std::move(requests_[finished->request]);
  const HttpResponse response = std::move(finished->response);
  finished.reset();
  ReadResponse(list_[row], request, response, records);
  list_[row].resultCount = static_cast<int32_t>(records.size());
  return row;
}

}  // namespace tdw
