#include "net/inet_client.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string_view>

#include "core/app_error.h"
#include "core/build_settings.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/text.h"

namespace tdw {
namespace {

// The path as it goes on the wire: its code page 932 bytes, with spaces, control characters and
// bytes above 0x7E percent-encoded (libcurl refuses them raw).
std::string WirePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string wire;
  for (const char c : Cp932Encode(path)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      wire += '%';
      wire += kHex[byte >> 4];
      wire += kHex[byte & 0x0F];
    } else {
      wire += c;
    }
  }
  return wire;
}

// A host text holding any of these is no host name: a port ("host:8080") or user part must not
// change where the request goes, so such a request is not sent at all.
bool IsPlainHost(std::string_view host) {
  for (const char c : host) {
    if (static_cast<unsigned char>(c) <= 0x20 ||
        std::string_view(":@/\\?#").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Asks libcurl to abandon the transfer once the flag is set.
int OnProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

bool clsInetClient::INETOPEN(const std::string& proxyHost, const std::string& proxyPort) {
  proxyHost_ = Trim(proxyHost);
  proxyPort_ = 80;
  const std::string port = Trim(proxyPort);
  if (!proxyHost_.empty() && !port.empty()) {
    if (!IsDigits(port, false) || port.size() > 5 || std::stol(port) < 1 ||
        std::stol(port) > 65535) {
      return false;
    }
    proxyPort_ = std::stol(port);
  }
  agent_ = ProgramName() + " " + VersionText();
  session_ = CurlEasy::Create();
  return static_cast<bool>(session_);
}

bool clsInetClient::mHTTPConnect(const std::string& host) {
  if (!session_) return false;
  if (!host_.empty()) mINETDisConnect();
  if (host.empty()) return false;
  host_ = host;
  return true;
}

bool clsInetClient::mHTTPOpenRequest(const std::string& path) {
  if (host_.empty() || !IsPlainHost(host_)) {
    CurrentPlatform().DoEvents();
    return false;
  }
  const std::string slash = path.rfind('/', 0) == 0 ? "" : "/";
  response_ = Response{};
  const CURLcode code = PerformWhileEventsRun("http://" + host_ + slash + WirePath(path));
  curl_easy_getinfo(session_.get(), CURLINFO_RESPONSE_CODE, &status_);
  // A body cut short (reset, stalled, shorter than announced) must never pass for a whole one.
  // So must a response whose headers never ended.
  if (code == CURLE_OK) return status_ != 0 && response_.headerEnded;
  return code == CURLE_WRITE_ERROR && response_.overflow && status_ != 0;
}

std::string clsInetClient::mHTTPGetRequest() {
  CurrentPlatform().DoEvents();
  if (response_.overflow) RaiseError(kErrOverflow);
  return Cp932Decode(response_.body);
}

bool clsInetClient::mINETDisConnect() {
  host_.clear();
  status_ = 0;
  response_ = Response{};
  return true;
}

std::string clsInetClient::mHTTPInfoStatusCode() const {
  return Sent() ? std::to_string(status_) : NoValue();
}

std::string clsInetClient::mHTTPInfoVersion() const {
  const std::string line = StatusLine();
  return line.empty() ? NoValue() : line.substr(0, line.find(' '));
}

std::string clsInetClient::mHTTPInfoStatusText() const {
  const std::string line = StatusLine();
  const size_t code = line.find(' ');
  const size_t text = code == std::string::npos ? code : line.find(' ', code + 1);
  return text == std::string::npos ? NoValue() : line.substr(text + 1);
}

std::string clsInetClient::mHTTPInfoRawHeaders() const {
  if (!Sent()) return NoValue();
  std::string raw;
  for (const std::string& line : SplitLines(response_.headerBlock)) raw += line + '\0';
  return raw;
}

std::string clsInetClient::mHTTPInfoResponseHeaders() const {
  return Sent() ? response_.headerBlock : NoValue();
}

std::string clsInetClient::mHTTPInfoRequestHeaders() const {
  return response_.requestHead.empty() ? NoValue() : response_.requestHead;
}

std::string clsInetClient::StatusLine() const {
  if (!Sent()) return "";
  return response_.headerBlock.substr(0, response_.headerBlock.find("\r\n"));
}

std::string clsInetClient::ResponseHeader(const char* name) const {
  curl_header* header = nullptr;
  if (!Sent() ||
      curl_easy_header(session_.get(), name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
    return NoValue();
  }
  return header->value;
}

size_t clsInetClient::OnHeader(char* data, size_t size, size_t count, void* response) {
  auto& r = *static_cast<Response*>(response);
  const std::string_view line(data, size * count);
  // Each response of a redirect chain starts anew; the last one is the one that counts.
  if (line.rfind("HTTP/", 0) == 0) {
    r.headerBlock.clear();
    r.headerEnded = false;
  }
  r.headerBlock += line;
  if (line == "\r\n" || line == "\n") r.headerEnded = true;
  return size * count;
}

size_t clsInetClient::OnBody(char* data, size_t size, size_t count, void* response) {
  auto& r = *static_cast<Response*>(response);
  if (r.body.size() + size * count > kMaxBodyBytes) {
    r.overflow = true;
    return 0;  // ends the transfer: nothing beyond the limit is wanted
  }
  r.body.append(data, size * count);
  return size * count;
}

int clsInetClient::OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* response) {
  if (type == CURLINFO_HEADER_OUT) static_cast<Response*>(response)->requestHead.assign(data, size);
  return 0;
}

void clsInetClient::SetOptions(const std::string& url, curl_slist* headers,
                               std::atomic<bool>& cancel) {
  CURL* h = session_.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Only plain HTTP is asked for; a site that moved to HTTPS is followed there.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent_.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  // Always set: an unset proxy makes libcurl read the http_proxy environment variable.
  curl_easy_setopt(h, CURLOPT_PROXY, proxyHost_.c_str());
  curl_easy_setopt(h, CURLOPT_PROXYPORT, proxyPort_);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(TDW_MAX_REDIRECTS));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(TDW_CONNECT_TIMEOUT_SECONDS));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(TDW_STALL_TIMEOUT_SECONDS));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(TDW_TRANSFER_TIMEOUT_SECONDS));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &clsInetClient::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response_);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &clsInetClient::OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response_);
  // Verbose only feeds OnDebug, which keeps the request head; nothing is printed.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &clsInetClient::OnDebug);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &response_);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancel);
}

CURLcode clsInetClient::PerformWhileEventsRun(const std::string& url) {
  // No accepted types; the reload through any cache is asked for the HTTP/1.0 way.
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(curl_slist_append(nullptr, "Accept:"), "Pragma: no-cache"),
      &curl_slist_free_all);
  std::atomic<bool> cancel{false};
  SetOptions(url, headers.get(), cancel);
  auto transfer =
      std::async(std::launch::async, [h = session_.get()] { return curl_easy_perform(h); });
  try {
    do {
      CurrentPlatform().DoEvents();
    } while (transfer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
  } catch (...) {
    cancel = true;
    transfer.wait();
    throw;
  }
  return transfer.get();
}

}  // namespace tdw
