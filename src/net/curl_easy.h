// Ownership of one libcurl easy handle: created by Create(), cleaned up by the destructor, moved
// but never copied. InitInternetLibrary() must have run (main calls it before any thread starts).
#pragma once

#include <curl/curl.h>

#include <utility>

namespace tdw {

// libcurl's process-wide initialisation; runs once however often it is called, and every call
// gives that one run's result: a transfer fails with it (HttpTransfer::Begin).
CURLcode InitInternetLibrary();

class CurlEasy {
 public:
  CurlEasy() = default;  // holds no handle
  static CurlEasy Create();
  ~CurlEasy() {
    if (handle_ != nullptr) curl_easy_cleanup(handle_);
  }
  CurlEasy(CurlEasy&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CurlEasy& operator=(CurlEasy&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  explicit CurlEasy(CURL* handle) : handle_(handle) {}
  CURL* handle_ = nullptr;
};

}  // namespace tdw
