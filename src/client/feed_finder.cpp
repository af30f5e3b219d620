#include "client/feed_finder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "client/fetch_step.h"
#include "client/requestable_address.h"
#include "client/site_check.h"
#include "client/site_status.h"
#include "core/app_error.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "formats/feed_reader.h"
#include "formats/page_feed_links.h"
#include "net/http_request.h"

namespace tdw {

namespace {

struct Document {
  std::string body;
  std::string contentType;
  std::string address;  // where it is: after a redirect, where the redirect led
};

// The document at a site address; nothing when it cannot be had, and then, in `failure`, why
// (when the address was asked at all), as a poll would say it. A proxy setting that cannot be used
// is no reason to refuse the site: the poll names it.
std::optional<Document> Fetch(const std::string& address, bool noProxy, std::string& failure) {
  CheckEntry row;
  row.address = address;
  row.noProxy = noProxy;
  std::optional<HttpRequest> request;
  try {
    request = DocumentRequest(row);
  } catch (const AppError&) {
    return std::nullopt;
  }
  if (!request) return std::nullopt;
  const HttpResponse response = FetchAll({*request}).front();
  ResultList notice;
  if (!JudgeResponse(row, *request, response, notice)) {
    failure = FailureText(row);
    return std::nullopt;
  }
  return Document{response.body, response.Header("Content-Type").value_or(""),
                  response.url.empty() ? address : response.url};
}

FeedReading ReadAsFeed(const Document& document) {
  return ReadFeed(document.body, {document.contentType, document.address, {}});
}

// A link names a document; its fragment is no part of the request.
std::string WithoutFragment(const std::string& link) { return link.substr(0, link.find('#')); }

}  // namespace

std::string NoFeedLinkedText(const std::string& address) {
  return Tr(TDW_TEXT("FeedFinder",
                     "%1 はフィードへのリンクがないページです。"
                     "フィードかポップアップ情報のアドレスを指定してください。"),
            {Trim(address)});
}

std::string KeepFailingSiteText(const std::string& address, const std::string& failure) {
  return Tr(
      TDW_TEXT("FeedFinder",
               "%1 から受信できませんでした。\r\n%2\r\n\r\nこのアドレスでサイトを追加しますか?"),
      {Trim(address), failure});
}

FeedFinding FindFeed(const std::string& address, bool noProxy) {
  const std::string given = NormalizeSiteURL(address);
  FeedFinding asGiven;
  const std::optional<Document> document = Fetch(given, noProxy, asGiven.failure);
  if (!document) return asGiven;
  const FeedReading reading = ReadAsFeed(*document);
  if (reading.status == FeedStatus::kFeed) {
    return {FeedFindingKind::kFeed, given, reading.feed.title, {}};
  }
  if (reading.status == FeedStatus::kBroken) {
    asGiven.failure = BrokenFeedText(given, reading.problem);
    return asGiven;
  }
  const std::optional<std::vector<std::string>> links =
      FeedLinksOfPage(document->body, {document->contentType, document->address, {}});
  if (!links) {
    // Popup information, which is read only up to its own limit.
    if (document->body.size() > kMaxBodyBytes) asGiven.failure = TooLargeText(given);
    return asGiven;
  }
  // A linked feed the site check could never fetch (one on another port, say) is no feed found.
  const auto linked = std::find_if(links->begin(), links->end(), [](const std::string& link) {
    return IsRequestableAddress(NormalizeSiteURL(WithoutFragment(link)));
  });
  if (linked == links->end()) return {FeedFindingKind::kNoFeedLinked, {}, {}, {}};
  FeedFinding found{FeedFindingKind::kFeed, NormalizeSiteURL(WithoutFragment(*linked)), {}, {}};
  const std::optional<Document> feed = Fetch(found.address, noProxy, found.failure);
  if (!feed) return found;
  const FeedReading linkedReading = ReadAsFeed(*feed);
  switch (linkedReading.status) {
    case FeedStatus::kFeed: found.title = linkedReading.feed.title; break;
    case FeedStatus::kBroken:
      found.failure = BrokenFeedText(found.address, linkedReading.problem);
      break;
    case FeedStatus::kWebPage: found.failure = WebPageText(found.address); break;
    case FeedStatus::kNotAFeed: break;
  }
  return found;
}

}  // namespace tdw
