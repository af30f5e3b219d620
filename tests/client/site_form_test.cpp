/*
 * Drives the site dialog's save path against a real data directory and checks what it leaves in
 * three places: the in-memory SiteTable, the stored entry and the pair of history files named
 * after the site. A form is checked first, then saved, and saving may rewrite the form's name to
 * the one really used. Rebuilding the list line is a separate call that reads the history again.
 * Sites are addressed by table index, and saving an add form at the index one past the end appends
 * a site. Expected messages are registered before the call that shows them.
 */
#include "client/site_form.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "client/history_commands.h"
#include "core/globals.h"
#include "core/paths.h"
#include "sites_fixture.h"
#include "storage/site_store.h"
#include "storage/store_file.h"

namespace tdw::test {
namespace {

// The first temporary name. The number counts up while a name is taken, so a second unnamed site
// gets [1].
constexpr const char* kTemporaryName = "(サイト名未取得[0])";

class SiteFormTest : public SitesTest {
 protected:
  // Leaves the built-in site at index 0 and ABC at index 1 with one posting, so the first site a
  // test adds lands at index 2.
  void SetUp() override {
    SitesTest::SetUp();
    AddSite("builtin", "builtin.example/");
    AddSite("ABC", "abc.example/info.txt");
    AddPosting(1, "kept", "2026/12/20 09:00:00");
  }

  // The form as the dialog hands it over for an existing site. The name and address go in
  // untrimmed, because trimming is part of what the tests check.
  static SiteForm EditForm(const std::string& name, const std::string& address) {
    SiteForm form;
    form.name = name;
    form.address = address;
    form.urlFollow = true;
    return form;
  }

  // Leaves the name unset, so saving has to invent a temporary one unless the test fills it in.
  static SiteForm AddForm(const std::string& address) {
    SiteForm form;
    form.addMode = true;
    form.address = address;
    form.urlFollow = true;
    return form;
  }

  // Reads the entry back from the store, so that a change made only in SiteTable is noticed.
  SiteEntry Stored(int32_t site) {
    SiteEntry stored;
    EXPECT_EQ(ReadSite(stored, site), 0);
    return stored;
  }

  // Lists the regular files directly in the data directory, without subdirectories. Comparing two
  // such sets shows a file created, removed or renamed by a save.
  std::set<std::string> DataFiles() const {
    std::set<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
      if (file.is_regular_file()) names.insert(file.path().filename().string());
    }
    return names;
  }
};

// The checks run name, then address, then duplicate, and the first failure decides both the
// returned field and the message.
TEST_F(SiteFormTest, ValidationRefusesInOrder) {
  const std::string invalidName = "サイト名には \\/:,;*?\"<>| の文字は使用できません。";
  const std::string noAddress = "値が入力されていません。";
  const std::string taken = "既に同じURLのサイトが登録されています。";
  struct Case {
    std::string name;
    std::string boxName;
    std::string address;
    int32_t site;
    SiteFormField field;
    std::string message;
  };
  // The first row is wrong in both fields and must blame the name. The duplicate check ignores the
  // scheme, outer blanks and the host's letter case but not the path's, and it skips the site
  // being edited, so ABC may keep its address while site 2 may not take it.
  std::vector<Case> cases = {
      {"invalid name before empty address", "a/b", "", 2, SiteFormField::kName, invalidName},
      {"empty address", "New", "", 2, SiteFormField::kAddress, noAddress},
      {"blanks count as an address", "New", "  ", 2, SiteFormField::kNone, ""},
      {"another site's address", "", "abc.example/info.txt", 2, SiteFormField::kAddress, taken},
      {"the site's own address", "ABC", "abc.example/info.txt", 1, SiteFormField::kNone, ""},
      {"the host in other letters", "", "ABC.example/info.txt", 2, SiteFormField::kAddress, taken},
      {"the scheme in other letters", "", "HTTP://abc.example/info.txt", 2, SiteFormField::kAddress,
       taken},
      {"blanks around the address", "", " abc.example/info.txt ", 2, SiteFormField::kAddress,
       taken},
      {"the path in other letters", "", "abc.example/INFO.txt", 2, SiteFormField::kNone, ""},
      {"temporary names are valid", kTemporaryName, "x.example/", 1, SiteFormField::kNone, ""},
  };
  // Tries each forbidden character by itself. The address is valid and free, so only the name can
  // cause the refusal.
  for (const char c : std::string("\\/:,;*?\"<>|")) {
    cases.push_back({std::string("name with ") + c, std::string("a") + c, "x.example/", 1,
                     SiteFormField::kName, invalidName});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered only for refused rows; an accepted form must pass without a message.
    if (!c.message.empty()) platform.ExpectMessage(c.message, MessageStyle::kStop);
    EXPECT_EQ(ValidateSite(EditForm(c.boxName, c.address), c.site), c.field);
    EXPECT_TRUE(platform.AllMessagesShown());
  }
}

TEST_F(SiteFormTest, ANewAddressThatCouldNeverBeAskedIsRefusedWithWhy) {
  // Takes index 2, which is why the add forms below use index 3.
  AddSite("Old", "ftp://old.example/x");  // stored before addresses were read as they are now
  const std::string scheme =
      " は受信できません。受信できるのは http:// と https:// のアドレスだけです。";
  const std::string port = " のポート番号は使えません。ポート番号は 1 から 65535 までの数です。";
  const struct {
    const char* name;
    SiteForm form;
    int32_t site;
    std::string message;  // "": accepted
  } cases[] = {
      {"a port of its own", AddForm("http://tide.example:8080/feed.xml"), 3, ""},
      {"IPv6", AddForm("https://[::1]:8443/f"), 3, ""},
      {"a host alone", AddForm("tide.example"), 3, ""},
      {"ftp", AddForm(" ftp://tide.example/x "), 3, "ftp://tide.example/x" + scheme},
      {"a file", AddForm("file:///etc/passwd"), 3, "file:///etc/passwd" + scheme},
      {"javascript", AddForm("javascript:alert(1)"), 3, "javascript:alert(1)" + scheme},
      {"no host", AddForm("http://"), 3, "http:// にはホスト名がありません。"},
      {"port 0", AddForm("http://tide.example:0/"), 3, "http://tide.example:0/" + port},
      {"port 99999", AddForm("tide.example:99999/"), 3, "tide.example:99999/" + port},
      {"a blank in the host", AddForm("ti de.example/x"), 3,
       "ti de.example/x のホスト名が正しくありません。"},
      {"a site's own stored address", EditForm("Old", "ftp://old.example/x"), 2, ""},
      {"a site's changed address", EditForm("Old", "ftp://old.example/y"), 2,
       "ftp://old.example/y" + scheme},
      {"the built-in site", EditForm("builtin", "ftp://builtin.example/"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.message.empty()) platform.ExpectMessage(c.message, MessageStyle::kStop);
    EXPECT_EQ(AddressCanBeAsked(c.form, c.site), c.message.empty());
    EXPECT_TRUE(platform.AllMessagesShown());
  }
}

// An added site gets both history files at once, so its history reads as empty instead of failing
// on a missing header.
TEST_F(SiteFormTest, AddingGivesTheFirstFreeTemporaryNameAndEmptyMessageFiles) {
  SiteForm form = AddForm("new.example/popup.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 2));
  // Saving does not stand in for this call; the new row is checked only after the line is rebuilt.
  ASSERT_TRUE(RebuildSiteLine(2));

  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].name, kTemporaryName);
  EXPECT_EQ(Stored(2), SiteTable[2]);
  EXPECT_TRUE(SiteTable[2].urlFollow);
  EXPECT_TRUE(FileExists(MessagePath(kTemporaryName, ".HED")));
  EXPECT_TRUE(FileExists(MessagePath(kTemporaryName, ".ARC")));
  EXPECT_TRUE(HistoryHeaderLines(2).empty());
  ASSERT_EQ(platform.siteLines.size(), 3u);
  EXPECT_EQ(platform.siteLines[2], Line(kTemporaryName, "new.example/popup.txt", ""));

  // The header file of [0] now exists, so the search moves on to [1].
  SiteForm second = AddForm("other.example/");
  ASSERT_TRUE(SaveSiteEntry(second, 3));
  EXPECT_EQ(SiteTable[3].name, "(サイト名未取得[1])");
}

// An archive without its header does not make a name taken, so the new site reuses the name and
// must not inherit the leftover file.
TEST_F(SiteFormTest, AddingWhereALoneArchiveWasLeftBehindStartsItsHistoryAnew) {
  WriteFile("dat/" + std::string("MSG") + kTemporaryName + ".ARC", "no store");
  SiteForm form = AddForm("new.example/popup.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 2));

  EXPECT_EQ(SiteTable[2].name, kTemporaryName);
  // The leftover bytes are no valid archive. Adding and listing a posting works only if the save
  // replaced them with an empty one.
  AddPosting(2, "first", "2026/12/21 10:00:00");
  EXPECT_EQ(HistoryHeaderLines(2), std::vector<std::string>{"2026/12/21 10:00:00   first"});
}

TEST_F(SiteFormTest, AddressIsStoredWithoutSchemeAndWithASlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP://Host.example/a.txt", "Host.example/a.txt"},
      {"hTtP://host.example", "host.example/"},
      {"host.example", "host.example/"},
      {" host.example/a.txt ", "host.example/a.txt"},
      // As the site store, whose texts are code page 932, gives it back.
      {"http://例え.テスト/フィード", "例え.テスト/フィード"},
      {"http://bücher.example/feed", "xn--bcher-kva.example/feed"},
      {"https://[::1]:8443/ü.xml", "https://[::1]:8443/%C3%BC.xml"},
  };
  // Each row saves over the one before. The name stays ABC, so no history files move between rows.
  for (const auto& [typed, stored] : cases) {
    SCOPED_TRACE(typed);
    SiteForm form = EditForm("ABC", typed);
    ASSERT_TRUE(SaveSiteEntry(form, 1));
    EXPECT_EQ(SiteTable[1].address, stored);
    EXPECT_EQ(Stored(1).address, stored);
  }
}

// A header file alone marks a name as taken, even if no site uses it. With New and New #1
// occupied, the search stops at New #2.
TEST_F(SiteFormTest, RenamingToATakenNameAddsTheFirstFreeNumber) {
  WriteFile("dat/MSGNew.HED", "taken");
  WriteFile("dat/MSGNew #1.HED", "taken too");
  // Read before the save, since the old files are gone afterwards and the bytes must arrive
  // unchanged.
  const std::string header = ReadFileBytes(MessagePath("ABC", ".HED"));
  const std::string archive = ReadFileBytes(MessagePath("ABC", ".ARC"));
  SiteForm form = EditForm("New", "abc.example/info.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 1));

  // The chosen name is written back to the form, so the caller sees what was really stored.
  EXPECT_EQ(form.name, "New #2");
  EXPECT_EQ(SiteTable[1].name, "New #2");
  EXPECT_EQ(Stored(1).name, "New #2");
  EXPECT_EQ(ReadFileBytes(MessagePath("New #2", ".HED")), header);
  EXPECT_EQ(ReadFileBytes(MessagePath("New #2", ".ARC")), archive);
  EXPECT_FALSE(FileExists(MessagePath("ABC", ".HED")));
  EXPECT_FALSE(FileExists(MessagePath("ABC", ".ARC")));
  // The site's index finds the posting under the new name, so table and files agree.
  EXPECT_EQ(HistoryHeaderLines(1), std::vector<std::string>{"2026/12/20 09:00:00   kept"});
}

// Searching with the untrimmed name would find "  New " free, and trimming it afterwards would
// land on the header that already belongs to New.
TEST_F(SiteFormTest, NameIsTrimmedBeforeTheFreeNameSearch) {
  WriteFile("dat/MSGNew.HED", "taken");
  SiteForm form = EditForm("  New ", "abc.example/info.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 1));

  EXPECT_EQ(SiteTable[1].name, "New #1");
  EXPECT_TRUE(FileExists(MessagePath("New #1", ".HED")));
}

// Code page 932 has no é, so the stored name becomes Caf. The files must be named after that
// reduced form, or the history would be looked up under a name that has no files.
TEST_F(SiteFormTest, NameKeepsOnlyWhatTheSiteStoreCanHoldSoItsHistoryIsFoundAgain) {
  SiteForm form = EditForm("Caf\u00e9", "abc.example/info.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 1));

  EXPECT_EQ(form.name, "Caf");
  EXPECT_EQ(SiteTable[1].name, "Caf");
  EXPECT_EQ(Stored(1).name, "Caf");
  EXPECT_TRUE(FileExists(MessagePath("Caf", ".HED")));
  EXPECT_FALSE(FileExists(MessagePath("Caf\u00e9", ".HED")));
  EXPECT_EQ(HistoryHeaderLines(1), std::vector<std::string>{"2026/12/20 09:00:00   kept"});

  // The typed text differs from the stored Caf until it is reduced the same way. Comparing too
  // early would treat this as a rename, find Caf taken by the site itself and number it.
  form = EditForm("Caf\u00e9", "abc.example/info.txt");
  ASSERT_TRUE(SaveSiteEntry(form, 1));
  EXPECT_EQ(SiteTable[1].name, "Caf") << "the same name typed again is no rename";
}

// The 7 bytes taken off the limit are the file name's fixed parts, MSG in front and the four-byte
// extension behind. A limit of 255 would leave 248 for the name.
TEST_F(SiteFormTest, NameTooLongForAFileNameIsCutToFit) {
  const std::string fitted(FileNameLimit(DataDir) - 7, 'n');
  SiteForm form = EditForm(std::string(300, 'n'), "abc.example/info.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 1));

  EXPECT_EQ(form.name, fitted);
  EXPECT_EQ(Stored(1).name, fitted);
  EXPECT_TRUE(FileExists(MessagePath(fitted, ".HED")));
  EXPECT_EQ(HistoryHeaderLines(1), std::vector<std::string>{"2026/12/20 09:00:00   kept"});

  form = EditForm(std::string(300, 'n'), "abc.example/info.txt");
  ASSERT_TRUE(SaveSiteEntry(form, 1));
  EXPECT_EQ(SiteTable[1].name, fitted) << "the same name typed again is no rename";

  // A name typed while adding is cut to the same length as one typed while editing.
  SiteForm added = AddForm("new.example/info.txt");
  added.name = std::string(300, 'a');
  ASSERT_TRUE(SaveSiteEntry(added, 2));
  EXPECT_TRUE(FileExists(MessagePath(std::string(fitted.size(), 'a'), ".ARC")));
}

// Saving under an unchanged name must not search for a free one, since the site's own header would
// make ABC look taken and turn it into ABC #1.
TEST_F(SiteFormTest, KeepingTheNameLeavesTheHistoryFilesAlone) {
  struct Case {
    const char* name;
    SiteForm form;
  };
  SiteForm flags = EditForm("ABC", "abc.example/info.txt");
  flags.urlFollow = false;
  flags.noProxy = true;
  flags.excluded = true;
  const Case cases[] = {
      {"blanks around the same name", EditForm(" ABC  ", "abc.example/info.txt")},
      {"check boxes only", flags},
  };
  // Taken once before the loop, so both rows are held against the untouched state.
  const std::set<std::string> files = DataFiles();
  const std::string header = ReadFileBytes(MessagePath("ABC", ".HED"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Saving may write to the form, so each row works on a copy and its original flags remain for
    // the comparison below.
    SiteForm form = c.form;
    ASSERT_TRUE(SaveSiteEntry(form, 1));
    EXPECT_EQ(SiteTable[1].name, "ABC");
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(ReadFileBytes(MessagePath("ABC", ".HED")), header);
    const SiteEntry stored = Stored(1);
    EXPECT_EQ(stored.urlFollow, c.form.urlFollow);
    EXPECT_EQ(stored.noProxy, c.form.noProxy);
    EXPECT_EQ(stored.excluded, c.form.excluded);
  }
}

// Trimming alone changes the name here, so the save has to compare with the name as stored.
// Treating the two as equal would store Shop and leave the files under the blank-padded name.
TEST_F(SiteFormTest, StoredNameWithBlanksMovesItsHistoryWhenSavedTrimmed) {
  // A plugin may name its site with blanks around the name; the dialog shows it so.
  const int32_t site = AddSite(" Shop ", "shop.example/list.txt");
  AddPosting(site, "kept", "2026/12/20 09:00:00");
  SiteForm form = EditForm(" Shop ", "shop.example/list.txt");

  ASSERT_TRUE(SaveSiteEntry(form, site));

  EXPECT_EQ(SiteTable[2].name, "Shop");
  EXPECT_EQ(Stored(site).name, "Shop");
  EXPECT_FALSE(FileExists(MessagePath(" Shop ", ".HED")));
  EXPECT_EQ(HistoryHeaderLines(site), std::vector<std::string>{"2026/12/20 09:00:00   kept"});
  // Rebuilding fails when the header is missing, so success confirms that the files followed the
  // name.
  EXPECT_TRUE(RebuildSiteLine(site));
}

// A rename copies the header first and the archive second. Failing the second copy leaves the
// rename half done, which must be undone before the save returns false.
TEST_F(SiteFormTest, FailedCopyKeepsTheOldNameInMemoryToo) {
  platform.ExpectMessage(MessagePath("ABC", ".ARC") + "->" + MessagePath("New", ".ARC") +
                             "のファイルコピーに失敗しました。",
                         MessageStyle::kStop);
  InjectFileFault(FileOp::kCopy, 2, EIO);
  SiteForm form = EditForm("New", "abc.example/info.txt");

  EXPECT_FALSE(SaveSiteEntry(form, 1));
  // Cleared before the checks, so that they run on ordinary file calls.
  ClearFileFault();

  EXPECT_EQ(SiteTable[1].name, "ABC");
  EXPECT_EQ(Stored(1).name, "ABC");
  EXPECT_TRUE(FileExists(MessagePath("ABC", ".HED")));
  EXPECT_TRUE(FileExists(MessagePath("ABC", ".ARC")));
  EXPECT_FALSE(FileExists(MessagePath("New", ".HED")))
      << "a lone header copy would make the next rename take a numbered name";
  EXPECT_EQ(HistoryHeaderLines(1).size(), 1u);
}

// A name of blanks trims to nothing and counts as unnamed. The existing history moves along to the
// temporary name instead of being started anew.
TEST_F(SiteFormTest, EmptiedNameMovesTheHistoryToATemporaryName) {
  SiteForm form = EditForm("   ", "abc.example/info.txt");

  ASSERT_TRUE(SaveSiteEntry(form, 1));

  EXPECT_EQ(SiteTable[1].name, kTemporaryName);
  EXPECT_EQ(form.name, kTemporaryName);
  EXPECT_EQ(Stored(1).name, kTemporaryName);
  EXPECT_FALSE(FileExists(MessagePath("ABC", ".HED")));
  EXPECT_EQ(HistoryHeaderLines(1), std::vector<std::string>{"2026/12/20 09:00:00   kept"});
}

// Site 0 starts out excluded and the form clears that flag while setting noProxy, so both
// permitted changes are visible in the result.
TEST_F(SiteFormTest, TheBuiltInSiteTakesOnlyItsExcludedAndNoProxyFlags) {
  SiteTable[0].excluded = true;
  // Brings the store in line with the table before the snapshot, so the later comparison with the
  // stored entry measures only the save.
  WriteSite(SiteTable[0], 0);
  const SiteEntry before = SiteTable[0];
  const std::set<std::string> files = DataFiles();
  // A form that would rename it, move it onto another site's address and stop following it.
  SiteForm form = EditForm("other name", "abc.example/info.txt");
  form.urlFollow = false;
  form.excluded = false;
  form.noProxy = true;

  // ABC's address would be refused as a duplicate for another site; for site 0 it passes, because
  // the address is not taken over.
  ASSERT_EQ(ValidateSite(form, 0), SiteFormField::kNone);
  ASSERT_TRUE(SaveSiteEntry(form, 0));

  // Starts from the snapshot, so name, address and urlFollow are required to keep their old
  // values.
  SiteEntry expected = before;
  expected.excluded = false;
  expected.noProxy = true;
  EXPECT_EQ(SiteTable[0], expected);
  EXPECT_EQ(Stored(0), expected);
  EXPECT_EQ(DataFiles(), files) << "no history moved";
}

// The date column holds the date part of the newest posting, read from the history header.
TEST_F(SiteFormTest, LineRebuildShowsTheNewestDateOrTheStoreFailure) {
  SiteForm form = EditForm("ABC", "abc.example/info.txt");
  ASSERT_TRUE(SaveSiteEntry(form, 1));
  ASSERT_TRUE(RebuildSiteLine(1));
  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", "2026/12/20"));

  // Without the header the rebuild reports the missing file and returns false. The row keeps its
  // last good text instead of losing its date.
  std::filesystem::remove(MessagePath("ABC", ".HED"));
  platform.ExpectMessage(MessagePath("ABC", ".HED") + "が見つかりません。", MessageStyle::kStop);
  EXPECT_FALSE(RebuildSiteLine(1));
  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", "2026/12/20"));
}

}  // namespace
}  // namespace tdw::test
