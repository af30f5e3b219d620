#include "net/http_transfer.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace tdw {
namespace {

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The header lines of a request: no accepted types, the reload through any cache asked for the
// HTTP/1.0 way, and the validators of the last whole response when there are any. Empty when
// libcurl could not keep a line.
HeaderList RequestHeaders(const HttpRequest& request) {
  std::vector<std::string> lines = {"Accept:", "Pragma: no-cache"};
  if (!request.ifNoneMatch.empty()) lines.push_back("If-None-Match: " + request.ifNoneMatch);
  if (!request.ifModifiedSince.empty()) {
    lines.push_back("If-Modified-Since: " + request.ifModifiedSince);
  }
  curl_slist* headers = nullptr;
  for (const std::string& line : lines) {
    curl_slist* longer = curl_slist_append(headers, line.c_str());
    if (longer == nullptr) {
      curl_slist_free_all(headers);
      return HeaderList(nullptr, &curl_slist_free_all);
    }
    headers = longer;
  }
  return HeaderList(headers, &curl_slist_free_all);
}

// A part of a parsed address; empty when it has none.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return "";
  std::string value = text;
  curl_free(text);
  return value;
}

}  // namespace

HttpTransfer::HttpTransfer(HttpRequest request, const TransferSettings& settings,
                           const std::atomic<bool>& cancel)
    : request_(std::move(request)),
      settings_(settings),
      cancel_(cancel),
      headers_(nullptr, &curl_slist_free_all) {}

CURLcode HttpTransfer::Begin() {
  // Not sent at all: a host that is not plain would send the request elsewhere.
  if (!request_.HasPlainHost()) return CURLE_URL_MALFORMAT;
  easy_ = CurlEasy::Create();
  headers_ = RequestHeaders(request_);
  if (!easy_ || !headers_) return CURLE_OUT_OF_MEMORY;
  url_ = request_.Url();
  deadline_ =
      std::chrono::steady_clock::now() + std::chrono::seconds(settings_.transferTimeoutSeconds);
  return SetOptions();
}

std::optional<CURLcode> HttpTransfer::FollowRedirect(CURLcode code) {
  const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && response_.overflow);
  long status = 0;
  char* location = nullptr;
  if (!answered || curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
      curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK) {
    return code;
  }
  if (status < 300 || status > 399 || location == nullptr) return code;
  if (!MayRedirectTo(location)) {
    response_.redirectRefused = response_.redirectForbidden = true;
    return code;
  }
  if (redirects_ >= settings_.maxRedirects || std::chrono::steady_clock::now() >= deadline_) {
    response_.redirectRefused = true;
    return code;
  }
  ++redirects_;
  url_ = location;
  response_.headerBlock.clear();
  response_.headerEnded = false;
  response_.body.clear();
  response_.overflow = false;
  const CURLcode setUp = SetOptions();
  if (setUp != CURLE_OK) return setUp;
  return std::nullopt;
}

HttpResponse HttpTransfer::Finish(CURLcode code) {
  response_.code = code;
  if (easy_ &&
      curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &response_.status) != CURLE_OK) {
    response_.status = 0;
  }
  easy_ = CurlEasy();
  headers_.reset();
  return std::move(response_);
}

bool HttpTransfer::MayRedirectTo(const char* url) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return false;
  if (!UrlPart(parsed.get(), CURLUPART_USER).empty() ||
      !UrlPart(parsed.get(), CURLUPART_PASSWORD).empty()) {
    return false;
  }
  const std::string scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
  const std::string port = UrlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  return (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  HttpResponse& r = static_cast<HttpTransfer*>(self)->response_;
  const std::string_view line(data, size * count);
  // Interim responses come before the final one; the last one is the one that counts.
  if (line.rfind("HTTP/", 0) == 0) {
    r.headerBlock.clear();
    r.headerEnded = false;
  }
  r.headerBlock += line;
  if (line == "\r\n" || line == "\n") r.headerEnded = true;
  return size * count;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<HttpTransfer*>(self);
  HttpResponse& r = transfer.response_;
  // The limit counts decoded bytes: a compressed body that inflates past it stops here.
  if (r.body.size() + size * count > transfer.request_.bodyLimit) {
    r.overflow = true;
    return 0;  // ends the transfer: nothing beyond the limit is wanted
  }
  r.body.append(data, size * count);
  return size * count;
}

int HttpTransfer::OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  if (type == CURLINFO_HEADER_OUT) {
    static_cast<HttpTransfer*>(self)->response_.requestHead.assign(data, size);
  }
  return 0;
}

int HttpTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpTransfer*>(self)->cancel_.load() ? 1 : 0;
}

CURLcode HttpTransfer::SetOptions() {
  CURL* h = easy_.get();
  CURLcode first = CURLE_OK;
  const auto check = [&first](CURLcode code) {
    if (first == CURLE_OK) first = code;
  };
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  check(curl_easy_setopt(h, CURLOPT_PRIVATE, this));
  check(curl_easy_setopt(h, CURLOPT_URL, url_.c_str()));
  check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
  // Plain HTTP keeps the HTTP/1.0 requests popup information sites have always had. Over TLS the
  // protocol is offered in the handshake (ALPN), and many servers refuse one offering only 1.0.
  const bool tls = url_.starts_with("https://");
  check(curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                         tls ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_1_0));
  check(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
  check(curl_easy_setopt(h, CURLOPT_USERAGENT, request_.agent.c_str()));
  check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get()));
  // Every coding libcurl can decode; the body limit holds for the decoded document.
  check(curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""));
  // Always set: an unset proxy makes libcurl read the http_proxy environment variable. An HTTPS
  // request goes through it as a CONNECT tunnel.
  check(curl_easy_setopt(h, CURLOPT_PROXY, request_.proxyHost.c_str()));
  check(curl_easy_setopt(h, CURLOPT_PROXYPORT, request_.proxyPort));
  check(curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
  // Certificates and host names are always verified: a site that fails is not reached at all.
  check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!settings_.caFile.empty())
    check(curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str()));
  // Redirects are followed here, one request at a time, so that each target can be judged first.
  check(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
  check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds));
  check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
  check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, settings_.stallTimeoutSeconds));
  check(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<int64_t>(1, left.count()))));
  check(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader));
  check(curl_easy_setopt(h, CURLOPT_HEADERDATA, this));
  check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody));
  check(curl_easy_setopt(h, CURLOPT_WRITEDATA, this));
  // Verbose only feeds OnDebug, which keeps the request head; nothing is printed.
  check(curl_easy_setopt(h, CURLOPT_VERBOSE, 1L));
  check(curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &HttpTransfer::OnDebug));
  check(curl_easy_setopt(h, CURLOPT_DEBUGDATA, this));
  check(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
  check(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress));
  check(curl_easy_setopt(h, CURLOPT_XFERINFODATA, this));
  return first;
}

}  // namespace tdw
