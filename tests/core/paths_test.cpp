#include "core/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tdw {
namespace {

TEST(JoinPath, Cases) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> parts;
    const char* expected;
  } cases[] = {
      {"absolute folder and name", {"/opt/program", "dat"}, "/opt/program/dat/"},
      {"parts are trimmed", {" /opt/x ", "dat"}, "/opt/x/dat/"},
      {"single part with separator", {"/opt/program/"}, "/opt/program/"},
      {"empty part skipped, relative result", {"", "Plugins"}, "Plugins/"},
      {"later part loses its leading separator", {"/a", "/b"}, "/a/b/"},
      {"a lone separator after the first part adds nothing", {"/a", "/"}, "/a/"},
      {"blank part skipped", {"/a", "  ", "b"}, "/a/b/"},
      {"two separators lose one", {"/a", "//b"}, "/a//b/"},
      {"nothing", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JoinPath(c.parts), c.expected);
  }
}

TEST(AddDirSep, Cases) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {{"/a", "/a/"}, {"/a/", "/a/"}, {"/a  ", "/a/"}, {"/a/ ", "/a/ "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string p = c.path;
    AddDirSep(p);
    EXPECT_EQ(p, c.expected);
  }
}

TEST(StripExtension, Cases) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"TOOL.DLL", "TOOL"}, {"A.B.DLL", "A.B"}, {".so", ""}, {"noext", ""}, {"libx.so", "libx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StripExtension(c.text), c.expected);
  }
}

class CommonFilesDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("XDG_DATA_HOME", xdg_);
    Save("HOME", home_);
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
  }

 private:
  static void Save(const char* name, std::optional<std::string>& slot) {
    const char* v = std::getenv(name);
    if (v != nullptr) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> xdg_, home_;
};

TEST_F(CommonFilesDirTest, PrefersXdgDataHomeThenHome) {
  setenv("XDG_DATA_HOME", "/x/data", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(CommonFilesDir(), "/x/data/");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(CommonFilesDir(), "/home/u/.local/share/");
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(CommonFilesDir(), "/home/u/.local/share/");
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(CommonFilesDir(), "");
  EXPECT_EQ(PluginDirFor(CommonFilesDir()), "TidewellCrientPlugin/");
}

TEST(ProgramFolders, DataAndPluginFolders) {
  EXPECT_EQ(DataDirFor("/opt/tdw/"), "/opt/tdw/dat/");
  EXPECT_EQ(PluginDirFor("/home/u/.local/share/"), "/home/u/.local/share/TidewellCrientPlugin/");
  EXPECT_EQ(ProgramName(), "tdw_core_tests");
  EXPECT_EQ(ProgramDir().back(), '/');
  EXPECT_EQ(ProgramDir().front(), '/');
}

}  // namespace
}  // namespace tdw
