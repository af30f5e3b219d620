// The plain records that every layer shares: a subscribed site, the program options and one
// posting. Their stored forms are described in docs/store-format.md.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// One subscribed site; flags hold check box values (0 unchecked, 1 checked).
struct SiteEntry {
  std::string name;
  std::string address;  // host "/" path, no scheme
  int16_t noProxy = 0;
  int16_t urlFollow = 0;
  int16_t excluded = 0;
  std::string lastModified;
  std::string pluginName;

  bool operator==(const SiteEntry&) const = default;
};

// The program options; numbers the user types are kept as texts.
struct OptionSet {
  int16_t startMinimized = 0;
  int16_t useProxy = 0;
  int16_t useWav = 0;
  std::string proxyAddress;
  std::string proxyPort;
  std::string reloadTime;
  std::string wavFile;
  int16_t popupDialog = 0;

  bool operator==(const OptionSet&) const = default;
};

// One posting of a site, or a notice the program made itself (Kind 4).
struct PopupInfo {
  std::string Version;
  std::string SiteName;
  std::string AdminEMail;
  std::string Subject;
  std::string UpdateDateTime;
  std::string UpdateCount;
  std::string URL;
  std::string UpdateURL;
  std::string SendURL;
  std::string SendFile;
  std::string Body;
  int16_t Kind = 0;

  bool operator==(const PopupInfo&) const = default;
};

// Values of PopupInfo::Kind.
inline constexpr int16_t kKindPlain = 0;
inline constexpr int16_t kKindSendFile = 1;
inline constexpr int16_t kKindSendURL = 2;
inline constexpr int16_t kKindNotice = 4;

}  // namespace tdw
