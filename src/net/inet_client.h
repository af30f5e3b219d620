// clsInetClient: one HTTP/1.0 GET of one document over libcurl, directly or through an HTTP
// proxy, over plain HTTP on port 80 or HTTPS on port 443. One instance serves one request.
// User-interface thread only: the transfer itself runs on the transfer batch's worker thread while
// the calling thread keeps handing CurrentPlatform().DoEvents() a turn, so windows and timers stay
// alive meanwhile. Operations report by their results; only an oversized body raises an error
// (number 6).
#pragma once

#include <string>

#include "net/http_request.h"

namespace tdw {

class clsInetClient {
 public:
  // Opens the session, through proxyHost:proxyPort when proxyHost is not empty (an empty port is
  // port 80). False when the port is no port number.
  bool INETOPEN(const std::string& proxyHost, const std::string& proxyPort);
  // Names the host to talk to: on port 80, or over HTTPS on port 443 when `secure`. False without
  // a session or for an empty host.
  bool mHTTPConnect(const std::string& host, bool secure = false);
  // Sends "GET /" + path and waits for the whole response, allowed redirects followed; a body of
  // more than `bodyLimit` bytes is read no further. False when the request could not be sent, the
  // response broke off before its end or it is a redirect that is not followed.
  bool mHTTPOpenRequest(const std::string& path, size_t bodyLimit = kMaxBodyBytes);
  // The body of the response, decoded from code page 932. Error 6 when it had more bytes than the
  // limit of the request.
  std::string mHTTPGetRequest();
  // The body's bytes as they arrived (content codings undone), at most the limit of the request.
  const std::string& BodyBytes() const { return response_.body; }
  // Forgets the request and the host; the session stays open. Always true.
  bool mINETDisConnect();

  // Header queries of the final response (and of the request sent). Each gives the text of its
  // header, or a text that begins with NUL when there is none.
  std::string mHTTPInfoStatusCode() const;
  std::string mHTTPInfoLastModified() const { return ResponseHeader("Last-Modified"); }
  std::string mHTTPInfoContentType() const { return ResponseHeader("Content-Type"); }
  std::string mHTTPInfoContentLength() const { return ResponseHeader("Content-Length"); }
  std::string mHTTPInfoForwarded() const { return ResponseHeader("Forwarded"); }
  std::string mHTTPInfoServer() const { return ResponseHeader("Server"); }
  std::string mHTTPInfoVersion() const;     // "HTTP/1.0" or "HTTP/1.1"
  std::string mHTTPInfoStatusText() const;  // the reason phrase, "OK"
  // The final response's status line and headers, each followed by NUL / each with CR LF.
  std::string mHTTPInfoRawHeaders() const;
  std::string mHTTPInfoResponseHeaders() const;
  std::string mHTTPInfoRequestMethod() const { return Sent() ? "GET" : NoValue(); }
  std::string mHTTPInfoRequestMethod2() const { return mHTTPInfoRequestMethod(); }
  std::string mHTTPInfoPragma() const { return Sent() ? "no-cache" : NoValue(); }
  std::string mHTTPInfoRequestHeaders() const;
  std::string mHTTPInfoUserAgent() const { return opened_ ? request_.agent : NoValue(); }

 private:
  static std::string NoValue() { return std::string(1, '\0'); }
  bool Sent() const { return response_.status != 0; }
  std::string StatusLine() const;
  std::string ResponseHeader(const char* name) const;

  bool opened_ = false;
  HttpRequest request_;  // the session's proxy and agent, the connection's host
  HttpResponse response_;
};

}  // namespace tdw
