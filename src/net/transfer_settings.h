// The transport's internal settings: timeouts, the trust store and how many transfers may run at
// once. They start from the build settings, the caps changed by two environment variables
// (WithCapsFrom); tests and benchmarks change them too.
// Read on the calling (user-interface) thread when a transfer is prepared: a transfer under way
// keeps the copy it started with.
#pragma once

#include <cstddef>
#include <functional>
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

// `settings` with the caps that the environment variables TDW_MAX_TRANSFERS and
// TDW_MAX_TRANSFERS_PER_HOST name (`variable` reads one, nullptr when unset): each a whole number
// from 1 to 4096; anything else leaves that cap as it was.
TransferSettings WithCapsFrom(TransferSettings settings,
                              const std::function<const char*(const char*)>& variable);

const TransferSettings& CurrentTransferSettings();
// For tests and benchmarks only.
void SetTransferSettings(const TransferSettings& settings);

}  // namespace tdw
