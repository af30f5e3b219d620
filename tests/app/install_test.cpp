// The build installed into a temporary prefix, as `cmake --install` or the package lays it out,
// and the installed programs run from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/app_state_test.h"
#include "support/program_user.h"
#include "support/run_process.h"

namespace tdw::test {
namespace {

// Installs the build afresh under the test's root before each test, so the paths checked all start
// with `prefix`, which ends in a slash. A failed install ends SetUp with a fatal failure, and the
// test body is then skipped.
class InstallTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    prefix = root + "usr/";
    const ProcessResult install =
        RunProcess({TDW_CMAKE, "--install", TDW_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;
  }

  // Width and height from a PNG file's header chunk; 0 × 0 for anything else.
  static std::pair<int, int> PngSize(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at 16
    // and the height at 20; 24 bytes are the least that hold both.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    // PNG numbers are big-endian: 00 00 01 00 gives 256. The cast matters where char is signed,
    // since the last byte of a width of 128 is 0x80 and would count as -128.
    const auto number = [&](size_t at) {
      int value = 0;
      for (size_t i = at; i < at + 4; ++i)
        value = value * 256 + static_cast<unsigned char>(bytes[i]);
      return value;
    };
    return {number(16), number(20)};
  }

  std::string prefix;
};

TEST_F(InstallTest, EveryFileLiesInItsPlace) {
  for (const char* file :
       {"bin/tidewell", "bin/tdwtool", "share/tidewell/Tidewell.wav",
        "share/applications/tidewell.desktop", "share/icons/hicolor/scalable/apps/tidewell.svg",
        "include/tidewell/plugin.h", "share/pkgconfig/tidewell-plugin.pc",
        "lib/tidewell/plugins/PlainList.so", "share/man/man1/tidewell.1.gz",
        "share/man/man1/tdwtool.1.gz", "share/tidewell/translations/tidewell_en.qm",
        "share/metainfo/example.tidewell.Client.metainfo.xml"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + file)) << file;
  }
  // Comparing with (size, size) checks that the picture really has the size its folder promises,
  // and that it is square.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(prefix + "share/icons/hicolor/" + folder + "/apps/tidewell.png"),
              std::make_pair(size, size))
        << folder;
  }
  // The validators report through their exit status; their output is kept for the failure message.
  // With --no-net the second one checks the file without using the network.
  const ProcessResult desktop = RunProcess(
      {"/usr/bin/desktop-file-validate", prefix + "share/applications/tidewell.desktop"});
  EXPECT_EQ(desktop.exitStatus, 0) << desktop.out << desktop.err;
  const ProcessResult metainfo =
      RunProcess({"/usr/bin/appstreamcli", "validate", "--no-net",
                  prefix + "share/metainfo/example.tidewell.Client.metainfo.xml"});
  EXPECT_EQ(metainfo.exitStatus, 0) << metainfo.out << metainfo.err;
  // The sound and the translations belong under share/tidewell, so copies beside the programs are
  // a failure too.
  EXPECT_FALSE(std::filesystem::exists(prefix + "bin/Tidewell.wav"));
  EXPECT_FALSE(std::filesystem::exists(prefix + "bin/translations"));
}

TEST_F(InstallTest, AnInstalledClientNamesTheUsersDataFolderAndWhatWasInstalledWithIt) {
  const ProgramUser user(prefix + "bin");
  const ProcessResult help = RunProcess(user.Command({prefix + "bin/tidewell", "--help"}));
  ASSERT_EQ(help.exitStatus, 0) << help.err;
  EXPECT_NE(help.out.find("Data folder:    " + root + "data/tidewell/dat/\n"), std::string::npos)
      << help.out;
  // The order is part of the check: the user's own plugin folder comes before the installed one.
  EXPECT_NE(help.out.find("Plugin folders: " + root + "data/tidewell/plugins/, " + prefix +
                          "lib/tidewell/plugins/\n"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("Arrival sound:  " + prefix + "share/tidewell/Tidewell.wav\n"),
            std::string::npos)
      << help.out;
  const ProcessResult tool = RunProcess(user.Command({prefix + "bin/tdwtool", "--help"}));
  EXPECT_NE(tool.out.find(root + "data/tidewell/dat/"), std::string::npos) << tool.out;
}

TEST_F(InstallTest, APluginBuildsAgainstTheInstalledHeaderThroughPkgConfig) {
  // The file finds its folders from where it lies, so a tree installed under any prefix works.
  environment.Set("PKG_CONFIG_PATH", prefix + "share/pkgconfig");
  const ProcessResult flags = RunProcess({"/usr/bin/pkg-config", "--cflags", "tidewell-plugin"});
  const ProcessResult plugins =
      RunProcess({"/usr/bin/pkg-config", "--variable=plugindir", "tidewell-plugin"});
  ASSERT_EQ(flags.exitStatus, 0) << flags.err;
  // rfind with position 0 can match at the start alone, so this asks whether the output begins
  // with -I; the substr(2) below relies on it.
  ASSERT_EQ(flags.out.rfind("-I", 0), 0u) << flags.out;
  // Cuts the path out between the flag and the first blank or line end: "-I/p/include\n" has its
  // line end at 12, so 10 characters from 2 on give "/p/include".
  const std::string includeFolder = flags.out.substr(2, flags.out.find_first_of(" \n") - 2);
  // canonical resolves ".." and symbolic links, so two spellings of one folder compare equal; it
  // throws when the folder does not exist.
  EXPECT_EQ(std::filesystem::canonical(includeFolder),
            std::filesystem::canonical(prefix + "include"));
  // The size() - 1 below drops the final newline and would wrap around on empty output.
  ASSERT_FALSE(plugins.out.empty());
  EXPECT_EQ(std::filesystem::canonical(plugins.out.substr(0, plugins.out.size() - 1)),
            std::filesystem::canonical(prefix + "lib/tidewell/plugins"));

  const std::string include = flags.out.substr(0, flags.out.find(' '));
  // Compiles and links the example against the installed header. The result is not loaded, so this
  // says nothing about how the plugin runs.
  const ProcessResult build =
      RunProcess({"/usr/bin/g++", "-std=c++17", "-fPIC", "-shared", include, "-o", root + "Mine.so",
                  std::string(TDW_SOURCE_DIR) + "/examples/plugins/plain_list_plugin.cpp"});
  EXPECT_EQ(build.exitStatus, 0) << build.err;
}

}  // namespace
}  // namespace tdw::test
