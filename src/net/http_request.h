// One HTTP/1.0 GET as the transport performs it, and what came back. Plain values: a request is
// built on the calling thread and carried to the worker thread whole, so no transfer reads
// program state while it runs.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/sign_in.h"

namespace tdw {

// The largest popup information document a subscriber reads: one byte more and it is refused.
inline constexpr size_t kMaxBodyBytes = 32703;

struct HttpRequest {
  bool secure = false;  // https; otherwise http
  // A bare host name, IPv4 address or IPv6 literal in brackets: a port or user part is refused.
  std::string host;
  long port = 0;          // 0: the scheme's own, 443 for https and 80 for http
  std::string path;       // the text after the host's "/", as stored (UTF-8)
  std::string proxyHost;  // empty: no proxy named (see systemProxy)
  long proxyPort = 80;
  // With no proxy named: true lets the environment's http_proxy, https_proxy and no_proxy decide,
  // as libcurl reads them; false goes direct.
  bool systemProxy = false;
  // Sent to the origin of the request's own address alone, never after a redirect elsewhere.
  SignIn signIn;
  SignIn proxySignIn;  // sent to the proxy in use, named or the environment's
  std::string agent;
  // The validators of the last whole response, sent back so that an unchanged document costs
  // a 304 and no body. Empty: not sent.
  std::string ifNoneMatch;
  std::string ifModifiedSince;
  // More decoded body bytes than this end the transfer (HttpResponse::overflow).
  size_t bodyLimit = kMaxBodyBytes;

  // "http://host[:port]/path" or "https://…", the path percent-encoded for the wire; "" when the
  // host is not plain.
  std::string Url() const;
  // Whom the request is made to: the origin host, or "" through a proxy (it has none of its own).
  std::string Origin() const;
  // False for an empty host or one holding a port, a user part or anything else that would send
  // the request elsewhere than to the host named: such a request is never sent.
  bool HasPlainHost() const;
};

// Why a request brought no whole response, as far as the transport can tell.
enum class ResponseFailure {
  kNone,                      // a whole response arrived
  kHostNotFound,              // the host name could not be resolved
  kRefused,                   // the host refused the connection
  kTimedOut,                  // no connection, or no byte for too long
  kCertificateExpired,        // the server's certificate (or one of its chain) has expired
  kCertificateUnknownIssuer,  // signed by an authority the client does not trust
  kCertificateSelfSigned,     // signed by itself
  kCertificateWrongHost,      // issued for another host name
  kCertificateOther,          // refused for another reason (revoked, not yet valid, ...)
  kTlsFailed,                 // no secure connection: the handshake failed before any certificate
  kProxy,                     // the proxy could not be reached
  kBrokenOff,                 // the response began but broke off before its end
  kRedirectRefused,           // a redirect the client does not follow
  kOther,                     // anything else: libcurl's code says what
};

struct HttpResponse {
  CURLcode code = CURLE_OK;  // of the last request made
  // The certificate check's result (OpenSSL's X509_V_* number; 0 when it passed or none was made)
  // and the system's error number of a failed connection (0 when none).
  long certificateCheck = 0;
  long systemError = 0;
  long status = 0;           // 0 until a status line arrived
  std::string headerBlock;   // the final response's status line and headers, CR LF kept
  bool headerEnded = false;  // the blank line after those headers arrived
  // The final request's line and headers as sent, the values of authorization headers hidden.
  std::string requestHead;
  // The address of the final request: the request's own, or that of the last redirect followed,
  // against which the document's relative links resolve.
  std::string url;
  std::string body;              // the decoded body bytes, never more than the request's bodyLimit
  bool overflow = false;         // the body went past the limit; reading stopped there
  bool redirectRefused = false;  // a redirect that is not followed (see Arrived)
  bool redirectForbidden = false;  // refused for where it leads, not for the redirect limit
  // Refused because it leads from an https subscription to plain http, where what arrives would
  // no longer be verified (redirectForbidden is set as well).
  bool redirectInsecure = false;

  // True when a whole response arrived, or one whose body was cut at the body limit. False when
  // the request could not be sent, the response broke off before its end (a reset, a stall, a body
  // shorter than announced, headers that never ended), or it is a redirect that is not followed:
  // to another scheme than http and https, from an https request to http, to another port than
  // the request's (its written port, or else the target scheme's own), with a user or password,
  // or past the redirect limit.
  bool Arrived() const;
  // The value of the final response's first header of that name (any letter case), trimmed;
  // nothing when it has none.
  std::optional<std::string> Header(std::string_view name) const;
  // The pause a Retry-After header asks for (seconds, or an HTTP date), in seconds from `now`
  // (seconds since 1970); 0 when there is none, it cannot be read or it has passed.
  int64_t RetryAfterSeconds(int64_t now) const;
};

// kNone when the response to `request` arrived; otherwise why it did not.
ResponseFailure FailureOf(const HttpRequest& request, const HttpResponse& response);

// The number of a proxy port text: an empty text is port 80; nothing when it is no port number.
std::optional<long> ProxyPortNumber(const std::string& text);

}  // namespace tdw
