#include "net/transfer_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "core/build_settings.h"

namespace tdw {
namespace {

// More would ask the process for more descriptors than a desktop gives it.
constexpr size_t kMostTransfers = 4096;

TransferSettings& Settings() {
  static TransferSettings settings = WithCapsFrom(BuiltTransferSettings(), std::getenv);
  return settings;
}

// The cap a variable's text names; nothing for no whole number from 1 to kMostTransfers.
std::optional<size_t> CapFrom(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  size_t cap = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, cap);
  if (error != std::errc{} || rest != end || cap < 1 || cap > kMostTransfers) return std::nullopt;
  return cap;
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

TransferSettings WithCapsFrom(TransferSettings settings,
                              const std::function<const char*(const char*)>& variable) {
  settings.maxTransfers = CapFrom(variable("TDW_MAX_TRANSFERS")).value_or(settings.maxTransfers);
  settings.maxTransfersPerHost =
      CapFrom(variable("TDW_MAX_TRANSFERS_PER_HOST")).value_or(settings.maxTransfersPerHost);
  return settings;
}

const TransferSettings& CurrentTransferSettings() { return Settings(); }

void SetTransferSettings(const TransferSettings& settings) { Settings() = settings; }

}  // namespace tdw
