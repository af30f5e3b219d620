// The checks of the options dialog's entries, in their fixed order, apart from the widgets.
#pragma once

#include <optional>
#include <string>

namespace tdw {

struct OptionEntries {
  bool useProxy = false;
  std::string proxyAddress;
  std::string proxyPort;
  std::string reloadTime;
  bool useWav = false;
  std::string wavFile;
};

// The text box an entry fault belongs to.
enum class OptionField { ProxyAddress, ProxyPort, ReloadTime, WavFile };

struct EntryFault {
  std::string message;
  OptionField field;
};

// The first fault of the entries, or none when they may be saved. Accepted reload times are 1
// to 60; the proxy entries are checked only with the proxy on, the WAV file only with the sound on.
std::optional<EntryFault> FindEntryFault(const OptionEntries& entries);

}  // namespace tdw
