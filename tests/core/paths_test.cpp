/*
 * Checks the helpers that build and take apart folder names as plain text. The folders they return
 * end in a separator, so that callers can append a file name directly, and an empty result means
 * that there is no folder. The tables work on strings alone; the last two tests read the
 * environment and the running program.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_environment.h"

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
    // Each part after the first loses at most one leading separator, since one is put in before
    // it: "/a" and "//b" give "/a//b/".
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
    // The path is changed in place, so the test works on a copy of the table's text.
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
    // Only the last dot counts, so "A.B.DLL" keeps "A.B", and a name that is nothing but an
    // extension becomes empty.
    EXPECT_EQ(StripExtension(c.text), c.expected);
  }
}

TEST(CommonFilesDir, PrefersXdgDataHomeThenHome) {
  test::ScopedEnvironment env;
  env.Set("XDG_DATA_HOME", "/x/data");
  env.Set("HOME", "/home/u");
  EXPECT_EQ(CommonFilesDir(), "/x/data/");
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(CommonFilesDir(), "/home/u/.local/share/");
  // An empty variable counts as unset.
  env.Set("XDG_DATA_HOME", "");
  EXPECT_EQ(CommonFilesDir(), "/home/u/.local/share/");
  env.Set("HOME", std::nullopt);
  env.Set("XDG_DATA_HOME", std::nullopt);
  // With neither variable the result is empty, not a lone separator, which would mean the root
  // folder.
  EXPECT_EQ(CommonFilesDir(), "");
}

TEST(ProgramFolder, IsTheExecutablesFolder) {
  // This is the name of the test executable, so renaming the build target means changing it here.
  EXPECT_EQ(ProgramName(), "tdw_core_tests");
  EXPECT_EQ(ProgramDir().back(), '/');
  EXPECT_EQ(ProgramDir().front(), '/');
}

}  // namespace
}  // namespace tdw
