// The client's entry point.
#include <iostream>

#include "core/globals.h"
#include "retrieval/curl_easy.h"

int main() {
  // Before any thread starts: libcurl's global set-up is not thread-safe on every build.
  tdw::InitInternetLibrary();
  std::cout << tdw::kProductName << " " << tdw::VersionText() << "\n";
  return 0;
}
