// The platform of the tdwtool commands that run the program's operations without a window: what
// the program would show is printed as JSON lines, in order, and nothing is shown. Questions are
// answered No.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/quiet_platform.h"

namespace tdw::tool {

class RecordingPlatform : public QuietPlatform {
 public:
  MessageAnswer MessageBox(const std::string& prompt, MessageStyle style,
                           const std::string&) override;
  void PlaySound(const std::string& path) override;
  void ReplaceSiteLines(const std::vector<SiteLine>& lines) override;
  void ShowPopup(const PopupInfo& r, int32_t site, const std::vector<uint64_t>& unshown) override;
};

// Installs the platform for as long as it lives, so that no error leaves it installed.
class InstalledPlatform {
 public:
  explicit InstalledPlatform(Platform& platform) { InstallPlatform(&platform); }
  ~InstalledPlatform() { InstallPlatform(nullptr); }
  InstalledPlatform(const InstalledPlatform&) = delete;
  InstalledPlatform& operator=(const InstalledPlatform&) = delete;
};

}  // namespace tdw::tool
