/*
 * Gives each test a temporary folder of its own, points the program's paths and the user's home
 * variables into it, and undoes this afterwards. SetUp fills `root` before anything else uses it,
 * since the other paths, WriteFile's too, are joined to it as plain text. TearDown takes the
 * platform out while the fixture that owns it still lives.
 */
#include "support/app_state_test.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "core/platform.h"

namespace tdw::test {

void AppStateTest::SetUp() {
  ResetGlobals();
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the folder's real path afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root = pattern + "/";
  std::filesystem::create_directories(root + "dat/Plugin");
  std::filesystem::create_directories(root + "plugins");
  DataDir = root + "dat/";
  PluginDir = root + "plugins/";
  environment.Set("XDG_DATA_HOME", root + "data");
  environment.Set("XDG_CONFIG_HOME", root + "config");
  environment.Set("XDG_STATE_HOME", root + "state");
  // With the proxy option off the client goes through the environment's proxy: a test names its
  // own, never the machine's.
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"}) {
    environment.Set(name, std::nullopt);
  }
  InstallPlatform(&platform);
}

void AppStateTest::TearDown() {
  EXPECT_TRUE(platform.AllMessagesShown()) << "an expected message box was never shown";
  InstallPlatform(nullptr);
  ResetGlobals();
  std::error_code ec;
  // With an error code, a removal that fails does not throw out of the teardown.
  std::filesystem::remove_all(root, ec);
}

std::string AppStateTest::WriteFile(const std::string& relativePath,
                                    const std::string& bytes) const {
  std::string path = root + relativePath;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return path;
}

std::string AppStateTest::ReadFileBytes(const std::string& path) {
  // An empty file gives "" just as a missing one does, so the result can't tell them apart.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tdw::test
