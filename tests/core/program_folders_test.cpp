/*
 * Checks where the program keeps its data, plugins and sound, depending on how it was set up. A
 * program folder the user can write to marks a portable copy, with its data beside the program;
 * any other marks an installed copy, with the data in the user's own data folder. The tests create
 * such folders under a temporary root and point the environment there, so the functions work on
 * real permissions and files.
 */
#include "core/program_folders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/globals.h"
#include "core/paths.h"
#include "support/scoped_environment.h"

namespace tdw {
namespace {

// A program folder of the test's own (writable: a portable copy) and the user's folders pointed
// into the test's folder.
class ProgramFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-folders-XXXXXX").string();
    // mkdtemp writes the final name into the string it is given, which is why the pattern is not
    // const and serves as the root afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern + "/";
    std::filesystem::create_directories(root + "bin");
    env.Set("HOME", root + "home");
    env.Set("XDG_DATA_HOME", root + "data");
    env.Set("XDG_CONFIG_HOME", root + "config");
  }
  void TearDown() override {
    // UseProgramFolders sets global folders, which must not reach the next test.
    ResetGlobals();
    // One test takes away the right to write to this folder. It is given back first, so that
    // removal does not fail on the folder's contents, even when that test stopped early.
    std::filesystem::permissions(root + "bin", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(root);
  }

  test::ScopedEnvironment env;
  std::string root;
};

TEST_F(ProgramFoldersTest, APortableCopyKeepsItsDataBesideItselfAndItsPluginsInCommonFiles) {
  const std::string program = root + "bin/";
  EXPECT_FALSE(IsInstalledCopy(program));
  EXPECT_EQ(DataDirOf(program), root + "bin/dat/");
  // Unlike the data, the plugins of a portable copy lie outside its folder and follow
  // XDG_DATA_HOME.
  EXPECT_EQ(PluginDirOf(program), root + "data/TidewellCrientPlugin/");
}

TEST_F(ProgramFoldersTest, AnInstalledCopyKeepsEachUsersDataInTheUsersDataHome) {
  // A folder the user cannot write; root may write any folder, and a missing one stands in.
  std::string program = root + "usr/bin/";
  if (geteuid() != 0) {
    program = root + "bin/";
    // Read and execute remain, so the folder can still be entered and listed and only writing is
    // refused.
    std::filesystem::permissions(
        root + "bin", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  EXPECT_TRUE(IsInstalledCopy(program));
  EXPECT_EQ(DataDirOf(program), root + "data/tidewell/dat/");
  EXPECT_EQ(PluginDirOf(program), root + "data/tidewell/plugins/");
  // Without the variable, the data folder is derived from HOME, which the fixture has set.
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(DataDirOf(program), root + "home/.local/share/tidewell/dat/");
}

TEST_F(ProgramFoldersTest, TheUsersHomesFollowTheXdgRules) {
  struct Case {
    const char* name;
    std::optional<std::string> xdgData, xdgConfig, home;
    std::string data, config;
  };
  // The last case has no HOME, so the expected folders are built from the home that the user
  // database gives for whoever runs the test.
  const std::string account = getpwuid(getuid())->pw_dir;
  const Case cases[] = {
      {"the variables", "/x/data", "/x/config", "/home/u", "/x/data/", "/x/config/"},
      {"the home's folders", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/",
       "/home/u/.config/"},
      {"empty variables are unset", "", "", "/home/u", "/home/u/.local/share/", "/home/u/.config/"},
      {"relative variables are ignored", "data", "config", "/home/u", "/home/u/.local/share/",
       "/home/u/.config/"},
      {"the account's home without HOME", std::nullopt, std::nullopt, std::nullopt,
       JoinPath({account, ".local/share"}), JoinPath({account, ".config"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set in every pass, with nullopt removing a variable, so nothing carries over
    // from the case before.
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("XDG_CONFIG_HOME", c.xdgConfig);
    env.Set("HOME", c.home);
    EXPECT_EQ(UserDataHome(), c.data);
    EXPECT_EQ(UserConfigHome(), c.config);
  }
}

TEST_F(ProgramFoldersTest, ThePluginsAndSoundInstalledWithTheProgramLieBesideItsBinFolder) {
  // The folder is found by going up from bin: "/usr/bin/" leads to "/usr/lib/".
  EXPECT_EQ(ProgramPluginDirOf("/usr/bin/"), "/usr/lib/tidewell/plugins/");
  // No sound file exists yet, so the path in the share folder is returned although nothing is
  // there.
  EXPECT_EQ(ArrivalSoundOf(root + "bin/"), root + "share/tidewell/Tidewell.wav");
  // A copy unpacked in one folder brings its sound along.
  std::ofstream(root + "bin/Tidewell.wav") << "RIFF";
  // The same call now gives another answer, because a file beside the program takes precedence.
  EXPECT_EQ(ArrivalSoundOf(root + "bin/"), root + "bin/Tidewell.wav");
}

TEST_F(ProgramFoldersTest, UseProgramFoldersSetsTheThreeFolders) {
  // The folder is writable here, so the values are those of a portable copy.
  UseProgramFolders(root + "bin/");
  EXPECT_EQ(DataDir, root + "bin/dat/");
  EXPECT_EQ(PluginDir, root + "data/TidewellCrientPlugin/");
  EXPECT_EQ(ProgramPluginDir, root + "lib/tidewell/plugins/");
}

}  // namespace
}  // namespace tdw
