// The file a feed's posting brings along (a podcast's episode, a picture), kept in the posting's
// own record: its address in SendFile, its media type and size in Version, which feeds leave
// free otherwise (docs/feeds.md, "Enclosures"). Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/records.h"

namespace tdw {

struct Enclosure {
  std::string address;            // an http or https address
  std::string type;               // its media type, "" when the feed gives none
  std::optional<uint64_t> bytes;  // its size, when the feed gives one

  bool operator==(const Enclosure&) const = default;
};

// Writes the enclosure into the record's SendFile and Version.
void KeepEnclosure(PopupInfo& record, const Enclosure& enclosure);

// The enclosure the record keeps; nothing for a record that keeps none, as every posting of popup
// information does, whatever its SendFile and Version hold: an enclosure is an http or https
// address beside a Version of the form KeepEnclosure writes.
std::optional<Enclosure> KeptEnclosure(const PopupInfo& record);

// Its type and size as a reader sees them, in the user's language: "audio/mpeg・23.8 MB"; "" when
// it has neither.
std::string EnclosureCaption(const Enclosure& enclosure);

}  // namespace tdw
