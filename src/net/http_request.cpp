#include "net/http_request.h"

#include <algorithm>
#include <cerrno>

#include "core/text.h"
#include "net/web_address.h"

namespace tdw {

std::string HttpRequest::Url() const {
  if (!HasPlainHost()) return "";
  const std::string portText = port == 0 ? "" : ":" + std::to_string(port);
  const std::string slash = path.rfind('/', 0) == 0 ? "" : "/";
  const std::optional<WebAddress> address =
      ParseWebAddress((secure ? "https://" : "http://") + host + portText + slash + path);
  return address ? address->Url() : "";
}

std::string HttpRequest::Origin() const {
  if (!proxyHost.empty()) return "";
  const std::string portText = port == 0 ? "" : ":" + std::to_string(port);
  return (secure ? "https://" : "http://") + host + portText;
}

bool HttpRequest::HasPlainHost() const { return IsPlainHost(host); }

bool HttpResponse::Arrived() const {
  if (status == 0 || redirectRefused) return false;
  if (code == CURLE_OK) return headerEnded;
  // OnBody stops an oversized body by returning 0, which libcurl reports as a write error; without
  // overflow that code is a real failure.
  return code == CURLE_WRITE_ERROR && overflow;
}

namespace {

// OpenSSL's certificate check results (X509_V_ERR_*), which libcurl hands on as they are.
constexpr long kUnspecified = 1;
constexpr long kCertificateNotYetValid = 9;
constexpr long kCertificateExpired = 10;
constexpr long kSelfSignedLeaf = 18;
constexpr long kSelfSignedInChain = 19;
constexpr long kIssuerNotFoundLocally = 20;
constexpr long kIssuerNotFound = 2;
constexpr long kLeafNotVerifiable = 21;
constexpr long kHostNameMismatch = 62;
constexpr long kAddressMismatch = 64;

ResponseFailure CertificateFailure(long check) {
  switch (check) {
    case kCertificateExpired: return ResponseFailure::kCertificateExpired;
    case kSelfSignedLeaf:
    case kSelfSignedInChain: return ResponseFailure::kCertificateSelfSigned;
    case kIssuerNotFound:
    case kIssuerNotFoundLocally:
    case kLeafNotVerifiable: return ResponseFailure::kCertificateUnknownIssuer;
    // libcurl checks the host name itself once the chain passed, and gives no number of its own
    // to a name that does not match (0, or OpenSSL's "unspecified").
    case 0:
    case kUnspecified:
    case kHostNameMismatch:
    case kAddressMismatch: return ResponseFailure::kCertificateWrongHost;
    case kCertificateNotYetValid:
    default: return ResponseFailure::kCertificateOther;
  }
}

}  // namespace

ResponseFailure FailureOf(const HttpRequest& request, const HttpResponse& response) {
  if (response.Arrived()) return ResponseFailure::kNone;
  if (response.redirectRefused) return ResponseFailure::kRedirectRefused;
  const bool proxied = !request.proxyHost.empty();
  switch (response.code) {
    case CURLE_COULDNT_RESOLVE_PROXY: return ResponseFailure::kProxy;
    case CURLE_COULDNT_RESOLVE_HOST: return ResponseFailure::kHostNotFound;
    case CURLE_COULDNT_CONNECT:
      if (proxied) return ResponseFailure::kProxy;
      return response.systemError == ECONNREFUSED ? ResponseFailure::kRefused
                                                  : ResponseFailure::kOther;
    case CURLE_OPERATION_TIMEDOUT:
      return response.status == 0 ? ResponseFailure::kTimedOut : ResponseFailure::kBrokenOff;
    case CURLE_PEER_FAILED_VERIFICATION: return CertificateFailure(response.certificateCheck);
    // The certificate could not be judged at all: no trusted authorities to judge it by, or its
    // issuer or status could not be checked.
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS: return ResponseFailure::kCertificateOther;
    // The handshake itself failed: no protocol version or cipher both sides take, an alert, a
    // server that does not speak TLS, or one that asks for a certificate of the client's own.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CLIENTCERT: return ResponseFailure::kTlsFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return ResponseFailure::kBrokenOff;
    default: break;
  }
  return response.status != 0 ? ResponseFailure::kBrokenOff : ResponseFailure::kOther;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  if (status == 0) return std::nullopt;
  std::string_view rest = headerBlock;
  rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));  // the status line
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && AsciiEqualNoCase(line.substr(0, colon), name)) {
      return TrimBlanks(line.substr(colon + 1));  // the CR of its line too
    }
  }
  return std::nullopt;
}

int64_t HttpResponse::RetryAfterSeconds(int64_t now) const {
  const std::string value = Header("Retry-After").value_or("");
  if (value.empty()) return 0;
  if (IsDigits(value, false)) return value.size() > 9 ? 999999999 : std::stoll(value);
  const time_t date = curl_getdate(value.c_str(), nullptr);
  return date < 0 || date <= now ? 0 : date - now;
}

std::optional<long> ProxyPortNumber(const std::string& text) {
  const std::string port = Trim(text);
  if (port.empty()) return 80;
  // Five digits at most keep stol in range; "70000" gets past this test and fails the next.
  if (!IsDigits(port, false) || port.size() > 5) return std::nullopt;
  const long number = std::stol(port);
  if (number < 1 || number > 65535) return std::nullopt;
  return number;
}

}  // namespace tdw
