#include "client/site_list_line.h"

#include "core/text.h"

namespace tdw {

namespace {

constexpr int16_t kNameBytes = 20;
constexpr int16_t kAddressBytes = 16;
constexpr const char* kNoDate = "          ";

std::string PolledMark(int16_t excluded) {
  if (excluded == 0) return "○";
  if (excluded == 1) return "×";
  return "";
}

}  // namespace

std::string SiteListLine(const std::string& name, const std::string& address,
                         const std::string& date, int16_t excluded) {
  return FitToBytes(name, kNameBytes) + " " + FitToBytes(address, kAddressBytes) + " " +
         (date.empty() ? std::string(kNoDate) : date) + " " + PolledMark(excluded);
}

}  // namespace tdw
