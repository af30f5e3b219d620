/*
 * Switches the desktop autostart entry on and off inside the test's own config folder and checks
 * the file's exact bytes, its removal, the quoting of the program path and the error on failure.
 * Each test compares what the autostart functions report with the file at Entry(), so both must
 * agree on one path.
 */
#include "client/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/globals.h"
#include "core/paths.h"
#include "support/app_state_test.h"
#include "support/error_of.h"
#include "support/run_process.h"

namespace tdw::test {
namespace {

// $XDG_CONFIG_HOME is the test's root + "config" (AppStateTest).
class AutostartTest : public AppStateTest {
 protected:
  std::string Entry() const { return root + "config/autostart/tidewell.desktop"; }
};

TEST_F(AutostartTest, SwitchingOnWritesTheEntryAndSwitchingOffRemovesIt) {
  EXPECT_EQ(AutostartEntryPath(), Entry());
  EXPECT_FALSE(IsAutostartOn());
  SetAutostart(true, "/usr/bin/tidewell");
  EXPECT_TRUE(IsAutostartOn());
  EXPECT_EQ(ReadFileBytes(Entry()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tidewell Client\n"
            "Comment=Receives the popup information of subscribed web sites\n"
            "Exec=/usr/bin/tidewell\n"
            "Icon=tidewell\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");

  SetAutostart(false, "/usr/bin/tidewell");
  EXPECT_FALSE(IsAutostartOn());
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  // With no file left to remove, a second switch-off must still succeed without throwing.
  SetAutostart(false, "/usr/bin/tidewell");  // already off
  EXPECT_FALSE(std::filesystem::exists(Entry()));
}

TEST_F(AutostartTest, TheEntryIsValidAndQuotesAnyProgramPath) {
  // Two layers of escaping add up: quoting puts a backslash before a quote, $, backtick or
  // backslash, then every backslash is doubled for the file. So $ ends up behind two backslashes,
  // and one backslash becomes four. A percent sign is doubled because a single one starts a field
  // code.
  struct Case {
    const char* path;
    const char* exec;  // as the file holds it
  } cases[] = {
      {"/usr/bin/tidewell", "/usr/bin/tidewell"},
      {"/home/u/My Programs/tidewell", "\"/home/u/My Programs/tidewell\""},
      {"/opt/a\"b$c`d\\e/tidewell", "\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/tidewell\""},
      {"/opt/100%/tidewell", "/opt/100%%/tidewell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetAutostart(true, c.path);
    const std::string text = ReadFileBytes(Entry());
    // The newlines on both sides make the whole Exec line match, not just a prefix.
    EXPECT_NE(text.find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << text;
    const ProcessResult valid = RunProcess({"/usr/bin/desktop-file-validate", Entry()});
    EXPECT_EQ(valid.exitStatus, 0) << valid.out << valid.err;
  }
}

TEST_F(AutostartTest, AnEntryTheDesktopIsToldToSkipCountsAsOff) {
  for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    SCOPED_TRACE(line);
    // The entry exists here, so its presence alone must not count as on.
    WriteFile("config/autostart/tidewell.desktop",
              AutostartEntryText("/usr/bin/tidewell") + line + "\n");
    EXPECT_FALSE(IsAutostartOn());
  }
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenFailsNamingIt) {
  // A plain file in the folder's place makes the write fail even for root, which permission bits
  // would not.
  WriteFile("config/autostart", "a file where the folder should be");
  const AppError error = ErrorOf([] { SetAutostart(true, "/usr/bin/tidewell"); });
  EXPECT_NE(error.number, 0);
  EXPECT_EQ(error.text, Entry() + "が書き込めません。");
}

}  // namespace
}  // namespace tdw::test
