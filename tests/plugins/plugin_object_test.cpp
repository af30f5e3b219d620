/*
 * Exercises loading a plugin library by name and calling its members. A test copies a prebuilt
 * library into PluginDir and constructs a PluginObject from the file name without its extension;
 * that name plus ".Application" is the class the library is asked for, so one binary under several
 * names plays several plugins. IO fills a PostingsTable, and ReadPluginRow turns one row of it
 * into a PopupInfo. Failures arrive as an AppError that ErrorOf hands back, checked by number and
 * often by description. The ReadPluginRow tests at the end use hand-made tables and need no
 * library.
 */
#include "plugins/plugin_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/app_error.h"
#include "core/globals.h"
#include "plugins/plugin_row.h"
#include "support/app_state_test.h"
#include "support/error_of.h"

namespace tdw {
namespace {

using test::ErrorOf;

class PluginObjectTest : public test::AppStateTest {
 protected:
  // Copies a built library into PluginDir under the given file name.
  void Install(const char* library, const std::string& fileName) {
    // PluginDir ends in a slash, as the name is simply appended. copy_file fails when the target
    // exists, so a test can install each file name once unless it empties the folder.
    std::filesystem::copy_file(library, PluginDir + fileName);
  }

  // The description of a plugin error: the standard text, then the class and the reason.
  static std::string Described(int number, const std::string& className) {
    // The parenthesis stays open because the reason follows. A caller that compares the whole text
    // adds the closing one itself.
    return ErrorDescription(number) + " (" + className + ": ";
  }
};

TEST_F(PluginObjectTest, ExamplePluginMembers) {
  Install(TDW_EXAMPLE_PLUGIN, "PlainList.so");
  PluginObject plugin("PlainList");
  EXPECT_TRUE(plugin.LoadEnabled());
  EXPECT_EQ(plugin.PluginVersion(), "PlainList 1.0");
  EXPECT_EQ(plugin.SiteName(), "Plain List Example");
  EXPECT_EQ(plugin.SiteURL(), "http://news.tidewell.example/plain-list.txt");
}

TEST_F(PluginObjectTest, ExamplePluginTableThroughReadPluginRow) {
  Install(TDW_EXAMPLE_PLUGIN, "PlainList.so");
  PluginObject plugin("PlainList");
  PostingsTable table;
  // Only two of the three lines become rows: the middle one has no tab-separated fields. The last
  // line has blanks around its fields and no address.
  ASSERT_TRUE(plugin.IO(table, "2026/12/20 10:00:00",
                        "2026/12/20 09:30:00\t冬の時刻表\thttp://news.tidewell.example/winter\r\n"
                        "a line that is no posting\r\n"
                        "2026/12/19 08:00:00 \t Holiday \r\n"));
  ASSERT_EQ(table.size(), 2u);

  PopupInfo first;
  ReadPluginRow(table, first, 0);
  // Equality covers the fields left out here too: they keep their defaults, so a stray SendFile or
  // UpdateURL would fail the test.
  EXPECT_EQ(first, (PopupInfo{.SiteName = "Plain List Example",
                              .Subject = "冬の時刻表",
                              .UpdateDateTime = "2026/12/20 09:30:00",
                              .URL = "http://news.tidewell.example/",
                              .SendURL = "http://news.tidewell.example/winter",
                              .Body = "冬の時刻表\r\n",
                              .Kind = PostingKind::kSendURL}));
  PopupInfo second;
  ReadPluginRow(table, second, 1);
  // With no address in the line, SendURL stays at its default and the kind is kPlain. URL is the
  // same as in the first row, so it does not depend on the posting's own address.
  EXPECT_EQ(second, (PopupInfo{.SiteName = "Plain List Example",
                               .Subject = "Holiday",
                               .UpdateDateTime = "2026/12/19 08:00:00",
                               .URL = "http://news.tidewell.example/",
                               .Body = "Holiday\r\n",
                               .Kind = PostingKind::kPlain}));
}

TEST_F(PluginObjectTest, IOWithoutPostingsReturnsFalseAndEmptiesTheTable) {
  Install(TDW_EXAMPLE_PLUGIN, "PlainList.so");
  PluginObject plugin("PlainList");
  // The table starts with three rows so that the check below proves IO cleared it; an empty one
  // would pass even if IO left it alone.
  PostingsTable table(3);
  EXPECT_FALSE(plugin.IO(table, "", "no postings here\n"));
  EXPECT_TRUE(table.empty());
}

TEST_F(PluginObjectTest, FileExtensionMatchesInAnyLetterCase) {
  for (const char* fileName : {"PlainList.so", "PlainList.SO", "PlainList.dll", "PlainList.Dll"}) {
    SCOPED_TRACE(fileName);
    // Each pass needs an empty folder: a PlainList.so left from the pass before would answer to
    // the same plugin name and hide a failure to match the next extension.
    std::filesystem::remove_all(PluginDir);
    std::filesystem::create_directories(PluginDir);
    Install(TDW_EXAMPLE_PLUGIN, fileName);
    PluginObject plugin("PlainList");
    EXPECT_EQ(plugin.SiteName(), "Plain List Example");
  }
}

TEST_F(PluginObjectTest, PluginNameKeepsEveryDotButTheLast) {
  Install(TDW_BROKEN_PLUGIN, "My.Wide.so");
  PluginObject plugin("My.Wide");  // the class My.Wide.Application exists, with default members
  // The class is "My.Wide.Application", not "Wide.Application", so the library treats it as a
  // class without special behaviour, and LoadEnabled answers false for those.
  EXPECT_FALSE(plugin.LoadEnabled());
}

TEST_F(PluginObjectTest, ObjectsThatCannotBeCreatedRaise429NamingTheClass) {
  Install(TDW_EXAMPLE_PLUGIN, "PlainList.so");
  // The example library does not know the class "Renamed.Application", so the file loads but no
  // object comes of it.
  Install(TDW_EXAMPLE_PLUGIN, "Renamed.so");
  Install(TDW_BROKEN_PLUGIN, "Unknown.so");
  Install(TDW_BROKEN_PLUGIN, "OtherVersion.so");
  Install(TDW_BROKEN_PLUGIN, "Incomplete.so");
  Install(TDW_NO_ENTRY_PLUGIN, "NoEntry.so");
  WriteFile("plugins/Junk.so", "this is not a shared library\n");
  WriteFile("plugins/Text.txt", "");
  // A folder with a plugin's extension must count as no file at all.
  std::filesystem::create_directories(PluginDir + "Folder.so");
  // This file exists so that "sub/PlainList" is refused for its name and not because nothing is
  // there.
  WriteFile("plugins/sub/PlainList.so", "");
  // Only the start of each reason is compared, since the Junk case goes on with further text after
  // the colon. The 2 expected for OtherVersion is TDW_PLUGIN_ABI_VERSION + 1 and has to change
  // together with that constant.
  const struct {
    const char* pluginName;
    std::string reason;  // the start of the reason
  } cases[] = {
      {"Missing", "プラグインファイルが " + PluginDir + " にありません"},
      {"Text", "プラグインファイルが " + PluginDir + " にありません"},
      {"Folder", "プラグインファイルが " + PluginDir + " にありません"},
      {"Junk", PluginDir + "Junk.so を読み込めません: "},
      {"NoEntry", PluginDir + "NoEntry.so に tdw_plugin_create がありません"},
      {"Renamed", "このクラスはありません"},
      {"Unknown", "このクラスはありません"},
      {"OtherVersion", "プラグインの規約の版 2 には対応していません"},
      {"Incomplete", "プラグインのメンバーが欠けています"},
      {"", "プラグイン名が不正です"},
      {"sub/PlainList", "プラグイン名が不正です"},
      {"../plugins/PlainList", "プラグイン名が不正です"},
      {"..", "プラグイン名が不正です"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pluginName);
    const AppError error = ErrorOf([&] { PluginObject plugin(c.pluginName); });
    EXPECT_EQ(error.number, kErrCannotCreateObject);
    const std::string className = std::string(c.pluginName) + ".Application";
    // rfind with position 0 can match only at the very start, so a result of 0 means the
    // description begins with the expected text.
    EXPECT_EQ(error.description.rfind(Described(kErrCannotCreateObject, className) + c.reason, 0),
              0u)
        << error.description;
  }
}

// The broken library reports success from IO in these cases but spoils one field of the table, so
// the host's own check of the shape has to raise the error.
TEST_F(PluginObjectTest, TableOfTheWrongShapeRaises9) {
  for (const char* pluginName :
       {"EightColumns", "ColumnsFromOne", "RowsFromOne", "NegativeRows", "NoCells"}) {
    SCOPED_TRACE(pluginName);
    Install(TDW_BROKEN_PLUGIN, std::string(pluginName) + ".so");
    PluginObject plugin(pluginName);
    PostingsTable table;
    const AppError error = ErrorOf([&] { plugin.IO(table, "", "document"); });
    EXPECT_EQ(error.number, kErrIndexOutOfRange);
    const std::string className = std::string(pluginName) + ".Application";
    EXPECT_EQ(error.description.rfind(Described(kErrIndexOutOfRange, className), 0), 0u)
        << error.description;
    // A refused table leaves no partly copied rows behind.
    EXPECT_TRUE(table.empty());
  }
}

TEST_F(PluginObjectTest, WiderTableIsReadFromColumnZero) {
  Install(TDW_BROKEN_PLUGIN, "Wide.so");
  PluginObject plugin("Wide");
  PostingsTable table;
  ASSERT_TRUE(plugin.IO(table, "", ""));
  ASSERT_EQ(table.size(), 2u);
  // Wide's table has 11 columns beginning at -1, so column 0 of row 1 is cell 1 * 11 + 1 = 12.
  // Ignoring column_first would give "c-1r1" here.
  EXPECT_EQ(table[1][0], "c0r1");
  EXPECT_EQ(table[1][8], "c8r1");
}

TEST_F(PluginObjectTest, FailingMembersRaise1WithThePluginsReason) {
  Install(TDW_BROKEN_PLUGIN, "Failing.so");
  PluginObject plugin("Failing");
  PostingsTable table;
  // The two kinds of failure meet in this list: LoadEnabled and IO return TDW_PLUGIN_FAILED, while
  // the three text members return null. Both must lead to the same error.
  const struct {
    const char* member;
    std::function<void()> call;
  } cases[] = {
      {"LoadEnabled", [&] { plugin.LoadEnabled(); }},
      {"IO", [&] { plugin.IO(table, "", ""); }},
      {"PluginVersion", [&] { plugin.PluginVersion(); }},
      {"SiteName", [&] { plugin.SiteName(); }},
      {"SiteURL", [&] { plugin.SiteURL(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const AppError error = ErrorOf(c.call);
    EXPECT_EQ(error.number, kErrApplication);
    // The whole description is compared, including the text from the plugin's LastError and the
    // closing parenthesis.
    EXPECT_EQ(error.description, Described(kErrApplication, "Failing.Application") + c.member +
                                     " が失敗しました: deliberate failure)");
  }
}

TEST_F(PluginObjectTest, PluginFileNamesListsOnlyPluginFilesSorted) {
  WriteFile("plugins/b.SO", "");
  WriteFile("plugins/a.dll", "");
  WriteFile("plugins/c.txt", "");
  WriteFile("plugins/d.so.bak", "");
  WriteFile("plugins/noextension", "");
  std::filesystem::create_directories(PluginDir + "e.so");
  // Only the last extension counts, so d.so.bak is left out, and so is the folder e.so despite its
  // name.
  EXPECT_EQ(PluginFileNames(), (std::vector<std::string>{"a.dll", "b.SO"}));

  // A folder that does not exist gives an empty list, not an error.
  PluginDir = root + "missing/";
  EXPECT_TRUE(PluginFileNames().empty());
}

TEST_F(PluginObjectTest, PluginsInstalledWithTheProgramComeAfterTheUsersOwn) {
  ProgramPluginDir = root + "lib/tidewell/plugins/";
  WriteFile("lib/tidewell/plugins/a.so", "");
  WriteFile("lib/tidewell/plugins/Renamed.so", "");
  WriteFile("plugins/z.so", "");
  // Each folder is sorted by itself and the user's comes first, so z.so precedes Renamed.so.
  // Capitals sort before small letters, which puts Renamed.so ahead of a.so.
  EXPECT_EQ(PluginFileNames(), (std::vector<std::string>{"z.so", "Renamed.so", "a.so"}));

  // The installed plugin loads, unless the user's folder holds a file of the same name.
  std::filesystem::copy_file(TDW_EXAMPLE_PLUGIN, ProgramPluginDir + "PlainList.so");
  EXPECT_EQ(PluginObject("PlainList").SiteName(), "Plain List Example");
  WriteFile("plugins/PlainList.so", "the user's own, not a library");
  // PlainList.so now lies in both folders but is listed once, in the user's part.
  EXPECT_EQ(PluginFileNames(),
            (std::vector<std::string>{"PlainList.so", "z.so", "Renamed.so", "a.so"}));
  // The user's file wins even though it cannot be loaded; there is no falling back to the
  // installed copy, and the error names the user's path.
  const AppError error = ErrorOf([] { PluginObject("PlainList"); });
  EXPECT_NE(error.description.find(PluginDir + "PlainList.so を読み込めません"), std::string::npos)
      << error.description;
}

TEST(ReadPluginRow, KindAndColumns) {
  const struct {
    const char* name;
    const char* sendURL;
    const char* sendFile;
    PostingKind kind;
  } cases[] = {
      {"neither", "", "", PostingKind::kPlain},
      {"SendURL", "http://a.example/", "", PostingKind::kSendURL},
      {"SendFile", "", "a.zip", PostingKind::kSendFile},
      {"both: SendURL wins", "http://a.example/", "a.zip", PostingKind::kSendURL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cells stand in column order 0 to 8. Column 4 holds "unused" to show that its text
    // reaches no field of the record.
    const PostingsTable table = {
        {"subject", "body\r\n", "2026/12/20 10:00:00", "site", "unused", c.sendURL,
         "http://home.example/", c.sendFile, "new.example/file.txt"},
    };
    PopupInfo record;
    ReadPluginRow(table, record, 0);
    EXPECT_EQ(record, (PopupInfo{.SiteName = "site",
                                 .Subject = "subject",
                                 .UpdateDateTime = "2026/12/20 10:00:00",
                                 .URL = "http://home.example/",
                                 .UpdateURL = "new.example/file.txt",
                                 .SendURL = c.sendURL,
                                 .SendFile = c.sendFile,
                                 .Body = "body\r\n",
                                 .Kind = c.kind}));
  }
}

TEST(ReadPluginRow, RowOutsideTheTableRaises9) {
  // One row makes 0 the only valid index, so 1 is the first one outside.
  const PostingsTable table(1);
  PopupInfo record;
  EXPECT_EQ(ErrorOf([&] { ReadPluginRow(table, record, 1); }).number, kErrIndexOutOfRange);
}

}  // namespace
}  // namespace tdw
