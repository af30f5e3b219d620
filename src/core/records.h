// The plain records that every layer shares: a subscribed site, the program options, the popup
// settings and one posting. Their stored forms are described in docs/store-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// How announcements reach the user: the program's own popup windows or the desktop's
// notifications. Until the user chooses, the desktop decides: its notifications on Wayland, when a
// notification service runs, the own windows anywhere else.
enum class PopupMode { kFollowDesktop, kOwnWindows, kDesktopNotifications };

// Hours of the day without popups or sound, as minutes after midnight: from `from` up to `to`,
// over midnight when `to` comes first (23:00 to 07:00). `from` and `to` are never equal.
struct QuietHours {
  bool on = false;
  int32_t from = 23 * 60;
  int32_t to = 7 * 60;

  bool operator==(const QuietHours&) const = default;
};

// The popup settings of the program's own beside OptionSet (docs/folders.md).
struct PopupSettings {
  PopupMode mode = PopupMode::kFollowDesktop;
  QuietHours quietHours;
  bool holdWhileFullScreen = true;  // no popups while the active window fills the screen

  bool operator==(const PopupSettings&) const = default;
};

// The announcements of the timer's runs held while a quiet time lasts (client/quiet_time.h).
struct HeldAnnouncements {
  std::vector<uint64_t> postings;  // their digests (ArrivalDigestOf, client/arrivals.h)
  int32_t notices = 0;

  bool operator==(const HeldAnnouncements&) const = default;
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
