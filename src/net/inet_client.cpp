/*
 * Performs one HTTP GET at a time in steps that share request_ and response_. INETOPEN resets the
 * request and sets proxy and agent, mHTTPConnect merely stores the host, and mHTTPOpenRequest
 * sends the request and keeps the answer. The body and mHTTPInfo methods then read that answer
 * until the next request or a disconnect replaces it.
 */
#include "net/inet_client.h"

#include <optional>

#include "core/app_error.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/text.h"
#include "net/transfer_batch.h"

namespace tdw {

bool clsInetClient::INETOPEN(const std::string& proxyHost, const std::string& proxyPort) {
  request_ = HttpRequest{};
  request_.proxyHost = Trim(proxyHost);
  if (!request_.proxyHost.empty()) {
    const std::optional<long> port = ProxyPortNumber(proxyPort);
    // The port text matters only with a proxy; for a direct connection it is never read.
    if (!port) return false;
    request_.proxyPort = *port;
  }
  request_.agent = ProgramName() + " " + VersionText();
  opened_ = true;
  return true;
}

bool clsInetClient::mHTTPConnect(const std::string& host, bool secure) {
  if (!opened_) return false;
  // A host still set is dropped together with its response, even when the new host is empty and
  // the call fails.
  if (!request_.host.empty()) mINETDisConnect();
  if (host.empty()) return false;
  request_.host = host;
  request_.secure = secure;
  return true;
}

bool clsInetClient::mHTTPOpenRequest(const std::string& path, size_t bodyLimit) {
  // Cleared first, so that after a refused host the getters don't report the previous answer.
  response_ = HttpResponse{};
  if (!request_.HasPlainHost()) {
    CurrentPlatform().DoEvents();
    return false;
  }
  request_.path = path;
  request_.bodyLimit = bodyLimit;
  response_ = PerformAll({request_}).front();
  return response_.Arrived();
}

std::string clsInetClient::mHTTPGetRequest() {
  CurrentPlatform().DoEvents();
  // Arrived() is also true for a body cut at the limit, so the cut is raised here instead of
  // passing for a whole document.
  if (response_.overflow) RaiseError(kErrOverflow);
  return Cp932Decode(response_.body);
}

bool clsInetClient::mINETDisConnect() {
  request_.host.clear();
  response_ = HttpResponse{};
  return true;
}

std::string clsInetClient::mHTTPInfoStatusCode() const {
  return Sent() ? std::to_string(response_.status) : NoValue();
}

std::string clsInetClient::mHTTPInfoVersion() const {
  const std::string line = StatusLine();
  return line.empty() ? NoValue() : line.substr(0, line.find(' '));
}

std::string clsInetClient::mHTTPInfoStatusText() const {
  const std::string line = StatusLine();
  const size_t code = line.find(' ');
  // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, giving "Not Found"; without a second
  // space there is no value.
  const size_t text = code == std::string::npos ? code : line.find(' ', code + 1);
  return text == std::string::npos ? NoValue() : line.substr(text + 1);
}

std::string clsInetClient::mHTTPInfoRawHeaders() const {
  if (!Sent()) return NoValue();
  std::string raw;
  // Adding a char keeps the NUL after each line; a "\0" literal would add nothing.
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

std::string clsInetClient::ResponseHeader(const char* name) const { return response_.Header(name); }

}  // namespace tdw
