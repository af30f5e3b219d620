/*
 * Checks the popup settings kept as name=value lines in a text file of the data folder, and the
 * clock texts used for the quiet hours in it. Reading starts from the defaults and takes each line
 * by itself, so a bad line costs only its own setting. Times are held as minutes since midnight. A
 * failed write reaches the user as a message and leaves the settings written before.
 */
#include "storage/popup_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "storage/store_file.h"
#include "support/app_state_test.h"

namespace tdw::test {
namespace {

class PopupSettingsTest : public AppStateTest {
 protected:
  void Keep(const char* bytes) const {
    WriteFile("dat/" + std::string(kPopupSettingsFileName), bytes);
  }
};

TEST_F(PopupSettingsTest, EachLineIsReadOnItsOwnAndAnythingElseKeepsItsDefault) {
  const PopupSettings defaults;
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    PopupSettings settings;
  };
  // 22:30 is 22 * 60 + 30 = 1350 minutes and 6:15 is 375. An end before the start is accepted, as
  // such hours run past midnight, while equal times are refused. The last member is true for hold
  // and false for show.
  const Case cases[] = {
      {"no file", nullptr, defaults},
      {"every line",
       "popups=desktop-notifications\nquiet-hours=on 22:30-06:15\nfull-screen=show\n",
       {PopupMode::kDesktopNotifications, {true, 22 * 60 + 30, 6 * 60 + 15}, false}},
      {"own windows, quiet hours kept while off",
       "popups=own-windows\nquiet-hours=off 01:00-05:00\n",
       {PopupMode::kOwnWindows, {false, 60, 300}, true}},
      {"the hours of one day", "quiet-hours=on 9:00-17:00", {{}, {true, 540, 1020}, true}},
      {"an unknown mode", "popups=balloons\n", defaults},
      {"hours without a state", "quiet-hours=22:00-06:00\n", defaults},
      {"the same hour twice", "quiet-hours=on 22:00-22:00\n", defaults},
      {"no such hour", "quiet-hours=on 24:00-06:00\n", defaults},
      {"minutes of one digit", "quiet-hours=on 22:0-06:00\n", defaults},
      {"an unknown line", "sound=loud\n", defaults},
      {"a line without =", "popups\n", defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(DataDir + kPopupSettingsFileName);
    if (c.bytes != nullptr) Keep(c.bytes);
    EXPECT_EQ(ReadPopupSettings(), c.settings);
  }
}

TEST_F(PopupSettingsTest, WhatIsWrittenIsReadBackAndTheFileSaysItPlainly) {
  const PopupSettings settings{PopupMode::kFollowDesktop, {true, 23 * 60, 7 * 60}, true};
  WritePopupSettings(settings);
  EXPECT_EQ(ReadFileBytes(DataDir + kPopupSettingsFileName),
            "popups=follow-desktop\nquiet-hours=on 23:00-07:00\nfull-screen=hold\n");
  EXPECT_EQ(ReadPopupSettings(), settings);
  for (const PopupMode mode : {PopupMode::kOwnWindows, PopupMode::kDesktopNotifications}) {
    // The hours are written even while switched off, so 0 and 59 have to come back.
    const PopupSettings other{mode, {false, 0, 59}, false};
    WritePopupSettings(other);
    EXPECT_EQ(ReadPopupSettings(), other);
  }
  EXPECT_FALSE(StoreFileExists(TemporaryFileFor(DataDir + kPopupSettingsFileName)));
}

TEST_F(PopupSettingsTest, AFileThatCannotBeWrittenIsNamedAndTheOldSettingsStay) {
  const PopupSettings old{PopupMode::kOwnWindows, {}, true};
  WritePopupSettings(old);
  // The very first write of the new settings fails, and the old file must not have been cut short
  // by then.
  InjectFileFault(FileOp::kWrite, 1, ENOSPC);
  const std::string path = DataDir + kPopupSettingsFileName;
  platform.ExpectMessage(path + "への書き込み時にエラーが発生しました。", MessageStyle::kStop);
  // Turns the failure into a message and gives false, so the message has to be announced as
  // expected before this runs.
  EXPECT_FALSE(RunUserCommand([] { WritePopupSettings(PopupSettings{}); }));
  ClearFileFault();
  EXPECT_EQ(ReadPopupSettings(), old);
}

TEST_F(PopupSettingsTest, ClockTextsOfTheDay) {
  EXPECT_EQ(ClockText(0), "00:00");
  EXPECT_EQ(ClockText(7 * 60 + 5), "07:05");
  EXPECT_EQ(ClockText(23 * 60 + 59), "23:59");
  struct Case {
    const char* text;
    std::optional<int32_t> minute;
  };
  // The hour may have one digit, the minutes need two: 7:05 is 7 * 60 + 5 = 425, but 12:5 is
  // refused. Blanks around the text are allowed, a sign is not.
  const Case cases[] = {
      {"07:05", 425}, {"7:05", 425}, {" 23:59 ", 1439}, {"00:00", 0},  {"24:00", {}},
      {"12:60", {}},  {"12:5", {}},  {"123:00", {}},    {":30", {}},   {"12-30", {}},
      {"", {}},       {"1a:00", {}}, {"+1:00", {}},     {"12:3x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseClockText(c.text), c.minute);
  }
}

}  // namespace
}  // namespace tdw::test
