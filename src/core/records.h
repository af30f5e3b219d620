// The plain records that every layer shares: a subscribed site, the program options and one
// posting. Their stored forms are described in docs/store-format.md.
#pragma once

#include <string>

namespace tdw {

// One subscribed site. The store keeps its flags as numbers; what each stored number means is
// told in docs/store-format.md.
struct SiteEntry {
  std::string name;
  std::string address;     // host "/" path, no scheme
  bool noProxy = false;    // fetched directly even when the proxy option is on
  bool urlFollow = false;  // takes the address a site announces
  bool excluded = false;   // left out of every check
  std::string lastModified;
  std::string pluginName;

  bool operator==(const SiteEntry&) const = default;
};

// The program options; numbers the user types are kept as texts.
struct OptionSet {
  bool startMinimized = false;
  bool useProxy = false;
  bool useWav = false;
  std::string proxyAddress;
  std::string proxyPort;
  std::string reloadTime;
  std::string wavFile;
  bool popupDialog = false;  // new postings pop up in the timer's runs too

  bool operator==(const OptionSet&) const = default;
};

// What a posting sends, or that it is a notice the program made itself.
enum class PostingKind { kPlain, kSendFile, kSendURL, kNotice };

// One posting of a site, or a notice of the program (Kind kNotice).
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
  PostingKind Kind = PostingKind::kPlain;

  bool operator==(const PopupInfo&) const = default;
};

}  // namespace tdw
