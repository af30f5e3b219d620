/*
 * Create() runs the once-guarded global initialisation before it asks for a handle; if libcurl
 * gives none, the result is an empty CurlEasy.
 */
#include "net/curl_easy.h"

#include <mutex>

namespace tdw {

void InitInternetLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy CurlEasy::Create() {
  InitInternetLibrary();
  return CurlEasy(curl_easy_init());
}

}  // namespace tdw
