/*
 * Creates libcurl easy handles once the process-wide initialisation has been tried.
 */
#include "net/curl_easy.h"

#include <mutex>

namespace tdw {

CURLcode InitInternetLibrary() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}

CurlEasy CurlEasy::Create() {
  // The result is dropped here; HttpTransfer::Begin checks it beforehand.
  InitInternetLibrary();
  return CurlEasy(curl_easy_init());
}

}  // namespace tdw
