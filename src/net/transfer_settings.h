// The transport's internal settings: timeouts, the trust store and how many transfers may run at
// once. They start from the build settings; tests and benchmarks change them, users never do.
// Read on the calling (user-interface) thread when a transfer is prepared: a transfer under way
// keeps the copy it started with.
#pragma once

#include <cstddef>
#include <string>

namespace tdw {

struct TransferSettings {
  long connectTimeoutSeconds = 0;
  // A transfer that moves no byte for this long is abandoned.
  long stallTimeoutSeconds = 0;
  // The longest a request may take in all, its redirects included.
  long transferTimeoutSeconds = 0;
  long maxRedirects = 0;
  // PEM file of the certificates trusted for HTTPS; empty: the system's CA store.
  std::string caFile;
  // Transfers in flight at once, in all and to one origin host (a proxy is no origin host).
  size_t maxTransfers = 1;
  size_t maxTransfersPerHost = 1;
};

// The settings the program was built with.
TransferSettings BuiltTransferSettings();

const TransferSettings& CurrentTransferSettings();
// For tests and benchmarks only.
void SetTransferSettings(const TransferSettings& settings);

}  // namespace tdw
