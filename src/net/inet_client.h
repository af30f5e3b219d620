// clsInetClient: one HTTP/1.0 GET of one popup information file over libcurl, directly or
// through an HTTP proxy. The site check makes one instance per site and drops it afterwards.
// User-interface thread only: the transfer itself runs on a worker thread while the calling thread
// keeps handing CurrentPlatform().DoEvents() a turn, so windows and timers stay alive meanwhile.
// Operations report by their results; only an oversized body raises an error (number 6).
#pragma once

#include <atomic>
#include <string>

#include "net/curl_easy.h"

namespace tdw {

// The largest body that is read: one byte more raises the overflow error.
inline constexpr size_t kMaxBodyBytes = 32703;

class clsInetClient {
 public:
  clsInetClient() = default;
  clsInetClient(clsInetClient&&) = default;
  clsInetClient& operator=(clsInetClient&&) = default;

  // Opens the session, through proxyHost:proxyPort when proxyHost is not empty (an empty port is
  // port 80). False when no session could be made or the port is no port number.
  bool INETOPEN(const std::string& proxyHost, const std::string& proxyPort);
  // Names the host to talk to on port 80. False without a session or for an empty host.
  bool mHTTPConnect(const std::string& host);
  // Sends "GET /" + path and waits for the whole response, redirects followed. False when the
  // request could not be sent or the response broke off before its end.
  bool mHTTPOpenRequest(const std::string& path);
  // The body of the response, decoded from code page 932. Error 6 when it had more than
  // kMaxBodyBytes bytes.
  std::string mHTTPGetRequest();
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
  std::string mHTTPInfoUserAgent() const { return session_ ? agent_ : NoValue(); }

 private:
  // What the worker thread collects during one transfer.
  struct Response {
    std::string headerBlock;   // the latest response's status line and headers, CR LF kept
    bool headerEnded = false;  // the blank line after the latest response's headers arrived
    std::string requestHead;   // the latest request's line and headers as sent
    std::string body;
    bool overflow = false;
  };

  static std::string NoValue() { return std::string(1, '\0'); }
  static size_t OnHeader(char* data, size_t size, size_t count, void* response);
  static size_t OnBody(char* data, size_t size, size_t count, void* response);
  static int OnDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* response);
  bool Sent() const { return status_ != 0; }
  std::string StatusLine() const;
  std::string ResponseHeader(const char* name) const;
  // Every libcurl option of a request; the arguments must outlive the transfer.
  void SetOptions(const std::string& url, curl_slist* headers, std::atomic<bool>& cancel);
  // Runs the transfer on a worker thread while this thread hands out DoEvents() turns.
  CURLcode PerformWhileEventsRun(const std::string& url);

  CurlEasy session_;
  std::string agent_;
  std::string proxyHost_;
  long proxyPort_ = 80;
  std::string host_;
  long status_ = 0;  // 0 until a response's status line arrived
  Response response_;
};

}  // namespace tdw
