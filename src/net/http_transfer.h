// One request's libcurl state while it runs: the easy handle, the header lines sent, the response
// that libcurl's callbacks collect and the redirects still allowed. Driven by the transfer batch on
// its worker thread. libcurl holds the transfer's address from Begin() to Finish(), so it must not
// move meanwhile. The cancel flag must outlive it.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "net/curl_easy.h"
#include "net/http_request.h"
#include "net/transfer_settings.h"

namespace tdw {

class HttpTransfer {
 public:
  HttpTransfer(HttpRequest request, const TransferSettings& settings,
               const std::atomic<bool>& cancel);
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sets up the handle for the first request: CURLE_OK when Handle() is ready to be performed, else
  // why the request cannot be sent (its host is not plain, no handle could be made, an option was
  // refused); then Finish() at once with that code.
  CURLcode Begin();
  CURL* Handle() const { return easy_.get(); }
  // After libcurl ended a request on the handle with `code`: nothing when the response was a
  // redirect that is followed and the handle is set up for the next request; else the code the
  // transfer ends with (`code`, or why the next request could not be set up).
  std::optional<CURLcode> FollowRedirect(CURLcode code);
  // What arrived; the handle is released.
  HttpResponse Finish(CURLcode code);

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  // Every libcurl option of a request to url_, the same for HTTP and HTTPS, direct or proxied; the
  // first option libcurl refuses (all of them are set), else CURLE_OK.
  CURLcode SetOptions();
  // The proxy, named or the environment's, and its sign-in; the first option refused.
  CURLcode SetProxyOptions();
  // The site's sign-in, for the subscribed origin only; the first option refused.
  CURLcode SetSignInOptions();
  // Where a redirect leads, as it is requested, when it may lead there: http or https on the port
  // subscribed with (when none was written, the target scheme's own), without user or password,
  // and never plain http from https.
  std::optional<std::string> RedirectTarget(const char* url) const;

  HttpRequest request_;
  TransferSettings settings_;
  const std::atomic<bool>& cancel_;
  CurlEasy easy_;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_;
  std::string url_;     // the request under way: the first one's, then each redirect's
  std::string origin_;  // the first request's origin, the only one its sign-in is sent to
  std::chrono::steady_clock::time_point deadline_;
  long redirects_ = 0;
  HttpResponse response_;
};

}  // namespace tdw
