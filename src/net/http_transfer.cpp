#include "net/http_transfer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "net/web_address.h"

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

// The first failure of libcurl calls that are all made, else CURLE_OK.
class FirstFailure {
 public:
  void operator()(CURLcode code) {
    if (first_ == CURLE_OK) first_ = code;
  }
  CURLcode Code() const { return first_; }

 private:
  CURLcode first_ = CURLE_OK;
};

// Basic or digest, whichever the server asks for (libcurl asks first without, then answers).
constexpr unsigned long kSignInMethods = CURLAUTH_BASIC | CURLAUTH_DIGEST;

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
  const CURLcode initialised = InitInternetLibrary();
  if (initialised != CURLE_OK) return initialised;
  easy_ = CurlEasy::Create();
  headers_ = RequestHeaders(request_);
  if (!easy_ || !headers_) return CURLE_OUT_OF_MEMORY;
  url_ = request_.Url();
  const std::optional<WebAddress> subscribed = ParseWebAddress(url_);
  if (subscribed) origin_ = subscribed->Origin();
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
  const std::optional<std::string> target = RedirectTarget(location);
  if (!target) {
    response_.redirectRefused = response_.redirectForbidden = true;
    response_.redirectInsecure = request_.secure && StartsWithNoCase(location, "http://");
    return code;
  }
  if (redirects_ >= settings_.maxRedirects || std::chrono::steady_clock::now() >= deadline_) {
    response_.redirectRefused = true;
    return code;
  }
  ++redirects_;
  url_ = *target;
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
  response_.url = url_;
  if (easy_ &&
      curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &response_.status) != CURLE_OK) {
    response_.status = 0;
  }
  if (easy_ && code != CURLE_OK) {
    curl_easy_getinfo(easy_.get(), CURLINFO_SSL_VERIFYRESULT, &response_.certificateCheck);
    curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &response_.systemError);
  }
  easy_ = CurlEasy();
  headers_.reset();
  return std::move(response_);
}

std::optional<std::string> HttpTransfer::RedirectTarget(const char* url) const {
  // Only an absolute http or https address has a scheme for ParseWebAddress to read.
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return std::nullopt;
  const std::optional<WebAddress> target = ParseWebAddress(url);
  if (!target) return std::nullopt;
  // libcurl writes the sign-in this transfer sends into the address of a relative redirect: that
  // is no user part the site wrote, and it goes along as options alone (SetSignInOptions).
  const bool ownSignIn = request_.signIn.Given() && target->user == request_.signIn.user &&
                         target->password == request_.signIn.password;
  if (!ownSignIn && (!target->user.empty() || !target->password.empty())) return std::nullopt;
  // A site subscribed over HTTPS stays HTTPS: its postings never arrive unverified.
  if (request_.secure && !target->secure) return std::nullopt;
  // The port the user subscribed with; a subscription without one goes to the scheme's own.
  const long port = request_.port != 0 ? request_.port : (target->secure ? 443 : 80);
  if (target->PortNumber() != port) return std::nullopt;
  return target->Url();
}

CURLcode HttpTransfer::SetProxyOptions() {
  CURL* h = easy_.get();
  FirstFailure check;
  // Unset, libcurl reads the environment's http_proxy, https_proxy and no_proxy; "" goes direct,
  // and a named proxy is used for every host, whatever no_proxy says. An HTTPS request goes
  // through a proxy as a CONNECT tunnel.
  if (!request_.systemProxy || !request_.proxyHost.empty()) {
    check(curl_easy_setopt(h, CURLOPT_PROXY, request_.proxyHost.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PROXYPORT, request_.proxyPort));
    check(curl_easy_setopt(h, CURLOPT_NOPROXY, ""));
  }
  check(curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
  if (request_.proxySignIn.Given()) {
    check(curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, request_.proxySignIn.user.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, request_.proxySignIn.password.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PROXYAUTH, kSignInMethods));
  }
  return check.Code();
}

CURLcode HttpTransfer::SetSignInOptions() {
  CURL* h = easy_.get();
  FirstFailure check;
  const std::optional<WebAddress> current = ParseWebAddress(url_);
  // The sign-in is the subscribed origin's alone: a redirect to another host, port or scheme
  // (https to http included) goes without it.
  if (request_.signIn.Given() && current && current->Origin() == origin_) {
    check(curl_easy_setopt(h, CURLOPT_USERNAME, request_.signIn.user.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PASSWORD, request_.signIn.password.c_str()));
    check(curl_easy_setopt(h, CURLOPT_HTTPAUTH, kSignInMethods));
  } else {
    check(curl_easy_setopt(h, CURLOPT_USERNAME, nullptr));
    check(curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr));
    check(curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC));
  }
  return check.Code();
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

CURLcode HttpTransfer::SetOptions() {
  CURL* h = easy_.get();
  FirstFailure check;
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
  check(SetProxyOptions());
  check(SetSignInOptions());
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
  return check.Code();
}

}  // namespace tdw
