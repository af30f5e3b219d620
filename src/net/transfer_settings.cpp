/*
 * Keeps one set of transfer settings for the whole process, seeded from the build's constants,
 * handed out by reference and replaced only as a whole.
 */
#include "net/transfer_settings.h"

#include "core/build_settings.h"

namespace tdw {
namespace {

TransferSettings& Settings() {
  // Built on the first call, so code that runs during static initialization finds it filled too.
  static TransferSettings settings = BuiltTransferSettings();
  return settings;
}

}  // namespace

TransferSettings BuiltTransferSettings() {
  TransferSettings built;
  built.connectTimeoutSeconds = TDW_CONNECT_TIMEOUT_SECONDS;
  built.stallTimeoutSeconds = TDW_STALL_TIMEOUT_SECONDS;
  built.transferTimeoutSeconds = TDW_TRANSFER_TIMEOUT_SECONDS;
  built.maxRedirects = TDW_MAX_REDIRECTS;
  built.maxTransfers = TDW_MAX_TRANSFERS;
  built.maxTransfersPerHost = TDW_MAX_TRANSFERS_PER_HOST;
  return built;
}

const TransferSettings& CurrentTransferSettings() { return Settings(); }

void SetTransferSettings(const TransferSettings& settings) { Settings() = settings; }

}  // namespace tdw
