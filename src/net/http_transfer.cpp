#include "net/http_transfer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/text.h"
#include "net/web_address.h"

namespace tdw {
namespace {

// The header lines of a request: no accepted types, the reload through any cache asked for the
// HTTP/1.0 way, and the validators of the last whole response when there are any.
curl_slist* RequestHeaders(const HttpRequest& request) {
  curl_slist* headers = curl_slist_append(nullptr, "Accept:");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  if (!request.ifNoneMatch.empty()) {
    headers = curl_slist_append(headers, ("If-None-Match: " + request.ifNoneMatch).c_str());
  }
  if (!request.ifModifiedSince.empty()) {
    headers = curl_slist_append(headers, ("If-Modified-Since: " + request.ifModifiedSince).c_str());
  }
  return headers;
}

// The request head as the response keeps it: what authorizes the request is no one's to read.
std::string WithoutAuthorization(std::string_view head) {
  std::string kept;
  while (!head.empty()) {
    const size_t end = std::min(head.find('\n'), head.size() - 1);
    const std::string_view line = head.substr(0, end + 1);
    head.remove_prefix(end + 1);
    const size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    if (colon != std::string_view::npos && (AsciiEqualNoCase(name, "Authorization") ||
                                            AsciiEqualNoCase(name, "Proxy-Authorization"))) {
      kept += std::string(name) + ": (hidden)\r\n";
    } else {
      kept += line;
    }
  }
  return kept;
}

// Basic or digest, whichever the server asks for (libcurl asks first without, then answers).
constexpr unsigned long kSignInMethods = CURLAUTH_BASIC | CURLAUTH_DIGEST;

}  // namespace

HttpTransfer::HttpTransfer(HttpRequest request, const TransferSettings& settings,
                           const std::atomic<bool>& cancel)
    : request_(std::move(request)),
      settings_(settings),
      cancel_(cancel),
      headers_(nullptr, &curl_slist_free_all) {}

CURL* HttpTransfer::Begin() {
  if (!request_.HasPlainHost()) return nullptr;
  easy_ = CurlEasy::Create();
  if (!easy_) return nullptr;
  headers_.reset(RequestHeaders(request_));
  url_ = request_.Url();
  const std::optional<WebAddress> subscribed = ParseWebAddress(url_);
  if (subscribed) origin_ = subscribed->Origin();
  deadline_ =
      std::chrono::steady_clock::now() + std::chrono::seconds(settings_.transferTimeoutSeconds);
  SetOptions();
  return easy_.get();
}

bool HttpTransfer::FollowRedirect(CURLcode code) {
  const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && response_.overflow);
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &location);
  if (!answered || status < 300 || status > 399 || location == nullptr) return false;
  if (!MayRedirectTo(location)) {
    response_.redirectRefused = response_.redirectForbidden = true;
    return false;
  }
  if (redirects_ >= settings_.maxRedirects || std::chrono::steady_clock::now() >= deadline_) {
    response_.redirectRefused = true;
    return false;
  }
  ++redirects_;
  url_ = location;
  response_.headerBlock.clear();
  response_.headerEnded = false;
  response_.body.clear();
  response_.overflow = false;
  SetOptions();
  return true;
}

HttpResponse HttpTransfer::Finish(CURLcode code) {
  response_.code = easy_ ? code : CURLE_COULDNT_CONNECT;
  if (easy_) curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &response_.status);
  easy_ = CurlEasy();
  headers_.reset();
  return std::move(response_);
}

bool HttpTransfer::MayRedirectTo(const char* url) const {
  // Only an absolute http or https address has a scheme for ParseWebAddress to read.
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  const std::optional<WebAddress> target = ParseWebAddress(url);
  if (!target || !target->user.empty() || !target->password.empty()) return false;
  // The port the user subscribed with; a subscription without one goes to the scheme's own.
  if (request_.port != 0) return target->PortNumber() == request_.port;
  return target->PortNumber() == (target->secure ? 443 : 80);
}

void HttpTransfer::SetProxyOptions() {
  CURL* h = easy_.get();
  // Unset, libcurl reads the environment's http_proxy, https_proxy and no_proxy; "" goes direct,
  // and a named proxy is used for every host, whatever no_proxy says. An HTTPS request goes
  // through a proxy as a CONNECT tunnel.
  if (!request_.systemProxy || !request_.proxyHost.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, request_.proxyHost.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPORT, request_.proxyPort);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  }
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (request_.proxySignIn.Given()) {
    curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, request_.proxySignIn.user.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, request_.proxySignIn.password.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, kSignInMethods);
  }
}

void HttpTransfer::SetSignInOptions() {
  CURL* h = easy_.get();
  const std::optional<WebAddress> current = ParseWebAddress(url_);
  // The sign-in is the subscribed origin's alone: a redirect to another host, port or scheme
  // (https to http included) goes without it.
  if (request_.signIn.Given() && current && current->Origin() == origin_) {
    curl_easy_setopt(h, CURLOPT_USERNAME, request_.signIn.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, request_.signIn.password.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, kSignInMethods);
  } else {
    curl_easy_setopt(h, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr);
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  }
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
    static_cast<HttpTransfer*>(self)->response_.requestHead =
        WithoutAuthorization(std::string_view(data, size));
  }
  return 0;
}

int HttpTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpTransfer*>(self)->cancel_.load() ? 1 : 0;
}

void HttpTransfer::SetOptions() {
  CURL* h = easy_.get();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  curl_easy_setopt(h, CURLOPT_PRIVATE, this);
  curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Plain HTTP keeps the HTTP/1.0 requests popup information sites have always had. Over TLS the
  // protocol is offered in the handshake (ALPN), and many servers refuse one offering only 1.0.
  const bool tls = url_.starts_with("https://");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, tls ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, request_.agent.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get());
  // Every coding libcurl can decode; the body limit holds for the decoded document.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  SetProxyOptions();
  SetSignInOptions();
  // Certificates and host names are always verified: a site that fails is not reached at all.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
  // Redirects are followed here, one request at a time, so that each target can be judged first.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, settings_.stallTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, left.count())));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  // Verbose only feeds OnDebug, which keeps the request head; nothing is printed.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &HttpTransfer::OnDebug);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

}  // namespace tdw
