/*
 * Checks how an attachment is kept in two fields of a popup record: KeepEnclosure writes the
 * address to SendFile and the type and length to Version, and KeptEnclosure reads both back. A
 * record that holds something else there must give nothing, and EnclosureCaption turns type and
 * length into a text for display.
 */
#include "core/enclosure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tdw {

namespace {

TEST(Enclosure, IsKeptInTheRecordAndReadBackWhole) {
  // A length of 0 and no length at all are different values, and both must survive the trip, with
  // or without a type.
  const Enclosure cases[] = {
      {"https://cdn.example/42.mp3", "audio/mpeg", 24986239},
      {"https://cdn.example/a.jpg", "", 0},
      {"https://cdn.example/f", "application/pdf", std::nullopt},
      {"https://cdn.example/g", "", std::nullopt},
  };
  for (const Enclosure& enclosure : cases) {
    SCOPED_TRACE(enclosure.address);
    PopupInfo record;
    KeepEnclosure(record, enclosure);
    EXPECT_EQ(record.SendFile, enclosure.address);
    EXPECT_EQ(KeptEnclosure(record), enclosure);
  }
  PopupInfo record;
  KeepEnclosure(record, cases[0]);
  EXPECT_EQ(record.Version, "enclosure; type=audio/mpeg; length=24986239");
}

TEST(Enclosure, IsNoneOfWhatPopupInformationKeepsInThoseFields) {
  // The mark in Version must match exactly, so "enclosures" fails. A correct mark beside a local
  // path, a file: address or no address gives nothing either.
  const struct {
    const char* version;
    const char* sendFile;
  } cases[] = {
      {"", "/tmp/f.txt"},           {"1.0", "/tmp/f.txt"},
      {"enclosures", "/tmp/f.txt"}, {"enclosure", ""},
      {"enclosure", "/tmp/f.txt"},  {"enclosure; type=audio/mpeg", "file:///tmp/f.mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.sendFile);
    PopupInfo record;
    record.Version = c.version;
    record.SendFile = c.sendFile;
    EXPECT_EQ(KeptEnclosure(record), std::nullopt);
  }
}

TEST(Enclosure, CaptionGivesTheTypeAndTheSizeAReaderKnows) {
  // Units step by 1024 and show one decimal: 24986239 / 1048576 is 23.83, hence 23.8 MB, while
  // 1023 stays in bytes. A missing part takes the separator with it.
  const struct {
    Enclosure enclosure;
    const char* caption;
  } cases[] = {
      {{"u", "audio/mpeg", 24986239}, "audio/mpeg・23.8 MB"},
      {{"u", "image/png", 1023}, "image/png・1023 バイト"},
      {{"u", "", 2048}, "2.0 KB"},
      {{"u", "video/mp4", std::nullopt}, "video/mp4"},
      {{"u", "", uint64_t{5} << 30}, "5.0 GB"},
      {{"u", "", std::nullopt}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(EnclosureCaption(c.enclosure), c.caption);
  }
}

}  // namespace

}  // namespace tdw
