// The fixture every test of program logic starts from: fresh globals, a fresh temporary DataDir
// (and PluginDir beside it), the user's data and config homes in the temporary folder too, no
// proxy variables in the environment, and the fake platform installed. Files are removed
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/fake_platform.h"
#include "support/scoped_environment.h"

namespace tdw::test {

class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes raw bytes into a file below the temporary root; returns its full path.
  std::string WriteFile(const std::string& relativePath, const std::string& bytes) const;
  // The raw bytes of a file; "" when it does not exist.
  static std::string ReadFileBytes(const std::string& path);

  FakePlatform platform;
  std::string root;  // temporary folder, ends with "/": root + "dat/" is DataDir
  // $XDG_DATA_HOME is root + "data", $XDG_CONFIG_HOME root + "config", $XDG_STATE_HOME root +
  // "state".
  ScopedEnvironment environment;
};

}  // namespace tdw::test
