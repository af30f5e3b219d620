// A site's own settings: the alert rules' matching, the side file they are kept in, how it follows
// a site's address, and what a crash at any of its writes leaves.
#include "client/site_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/alert_rule.h"
#include "client/site_keys.h"
#include "client/site_status.h"
#include "core/globals.h"
#include "storage/site_keyed_file.h"
#include "support/app_state_test.h"
#include "support/crash_points.h"

namespace tdw {
namespace {

// Sets only the two texts that the rules are matched against.
PopupInfo PostingOf(const std::string& subject, const std::string& body) {
  PopupInfo posting;
  posting.Subject = subject;
  posting.Body = body;
  return posting;
}

// The mode is kOnlyMatching, so for these rules announcing a posting and matching it have the same
// result.
AlertRule Rule(AlertSyntax syntax, const std::string& text) {
  return {AlertMode::kOnlyMatching, syntax, text, true};
}

// Rule and posting are compared without regard to letter case or character width. Half-width ｶﾞ is
// two characters but equals ガ, while ｶ without the mark does not. A full-width blank separates
// words, and a full-width ｜ works as the regular expression's "or". Expressions count characters:
// しました fills the four places of .{0,4}, though it takes twelve bytes in UTF-8.
TEST(AlertRuleTest, MatchesWordsAndExpressionsAsAUserReadsThem) {
  struct Case {
    const char* name;
    AlertRule rule;
    PopupInfo posting;
    bool matches;
  } cases[] = {
      {"a word of the subject", Rule(AlertSyntax::kWords, "セール"),
       PostingOf("冬物セールのご案内", ""), true},
      {"a word of the text", Rule(AlertSyntax::kWords, "セール"),
       PostingOf("お知らせ", "本日よりセールを始めます"), true},
      {"any of the words", Rule(AlertSyntax::kWords, "休業　セール"),
       PostingOf("臨時休業のお知らせ", ""), true},
      {"none of the words", Rule(AlertSyntax::kWords, "セール 新商品"),
       PostingOf("臨時休業のお知らせ", "棚卸しのため"), false},
      {"letter case", Rule(AlertSyntax::kWords, "rust"), PostingOf("Rust 1.80 released", ""), true},
      {"full-width letters in the text", Rule(AlertSyntax::kWords, "ABC"),
       PostingOf("ＡＢＣ放送のお知らせ", ""), true},
      {"full-width letters in the rule", Rule(AlertSyntax::kWords, "ＰＣ"),
       PostingOf("pc の修理", ""), true},
      {"half-width katakana in the text", Rule(AlertSyntax::kWords, "ガイド"),
       PostingOf("ｶﾞｲﾄﾞﾌﾞｯｸ入荷", ""), true},
      {"half-width katakana in the rule", Rule(AlertSyntax::kWords, "ﾊﾟﾝ"),
       PostingOf("焼きたてパンの日", ""), true},
      {"a voiced kana is not its plain one", Rule(AlertSyntax::kWords, "ガイド"),
       PostingOf("ｶｲﾄﾞｳ", ""), false},
      {"a word's punctuation is no syntax", Rule(AlertSyntax::kWords, "C++"),
       PostingOf("Ｃ＋＋ の本", ""), true},
      {"an expression", Rule(AlertSyntax::kRegex, "^第[0-9]+回"), PostingOf("第42回 夏祭り", ""),
       true},
      {"an expression over Japanese characters", Rule(AlertSyntax::kRegex, "入荷.{0,4}です"),
       PostingOf("新商品が入荷しましたです", ""), true},
      {"an expression that does not match", Rule(AlertSyntax::kRegex, "^第[0-9]+回"),
       PostingOf("夏祭り 第42回", ""), false},
      {"an expression typed in full width", Rule(AlertSyntax::kRegex, "セール｜新商品"),
       PostingOf("新商品のご案内", ""), true},
      {"an expression's case", Rule(AlertSyntax::kRegex, "\\bnews\\b"),
       PostingOf("NEWS of the day", ""), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(AlertRuleProblem(c.rule).has_value());
    AlertMatcher matcher(c.rule);
    EXPECT_EQ(matcher.Matches(c.posting), c.matches);
    EXPECT_EQ(matcher.Announces(c.posting), c.matches) << "announce only postings that match";
    // The opposite mode must turn every row's answer around, which shows that the mode is applied
    // after matching and does not change it.
    AlertRule never = c.rule;
    never.mode = AlertMode::kNeverMatching;
    EXPECT_EQ(AlertMatcher(never).Announces(c.posting), !c.matches);
  }
}

// A rule that cannot be read must not silence a site, so it announces postings as if there were no
// rule. The dialog gets the problem as text instead.
TEST(AlertRuleTest, AnInvalidExpressionIsRefusedAndAnnouncesEverything) {
  for (const char* pattern : {"(セール", "[a-", "*新商品", "a{2,1}"}) {
    SCOPED_TRACE(pattern);
    const AlertRule rule = Rule(AlertSyntax::kRegex, pattern);
    const std::optional<std::string> problem = AlertRuleProblem(rule);
    ASSERT_TRUE(problem.has_value());
    // Only the beginning is compared; what follows it may differ with the pattern.
    EXPECT_EQ(problem->rfind("正規表現が正しくありません", 0), 0u) << *problem;
    EXPECT_TRUE(AlertMatcher(rule).Announces(PostingOf("何でも", "")));
  }
  // The same text as words is no expression at all.
  EXPECT_FALSE(AlertRuleProblem(Rule(AlertSyntax::kWords, "(セール")).has_value());
  // A rule that announces everything is never refused.
  AlertRule all = Rule(AlertSyntax::kRegex, "(");
  // This mode does not need the text, so a broken expression left in the field does not block
  // saving it.
  all.mode = AlertMode::kAll;
  EXPECT_FALSE(AlertRuleProblem(all).has_value());
}

TEST(AlertRuleTest, AnExpressionThatExplodesOnATextFindsNoMatchInsteadOfHanging) {
  AlertMatcher matcher(Rule(AlertSyntax::kRegex, "(a+)+$"));
  // The final "!" rules out a match, but a backtracking engine would first try the countless ways
  // to divide 5000 letters among the nested repeats. The answer has to be false within reasonable
  // time.
  EXPECT_FALSE(matcher.Matches(PostingOf(std::string(5000, 'a') + "!", "")));
}

// Each text it explodes on costs a moment; a site's many postings must not cost a moment each.
TEST(AlertRuleTest, AnExpressionThatKeepsExplodingIsGivenUpOn) {
  // The second alternative lets the same expression match the harmless text quickly, so a later
  // false for that text can only come from giving up.
  const AlertRule rule = Rule(AlertSyntax::kRegex, "^(a+)+$|セール");
  const PopupInfo exploding = PostingOf(std::string(3000, 'a') + "!", "");
  const PopupInfo sale = PostingOf("冬のセール", "");
  AlertMatcher matcher(rule);
  EXPECT_TRUE(matcher.Matches(sale));
  EXPECT_FALSE(matcher.Matches(exploding));
  EXPECT_TRUE(matcher.Matches(sale)) << "one explosion is the text's, not the expression's";
  EXPECT_FALSE(matcher.Matches(exploding));
  EXPECT_FALSE(matcher.Matches(exploding));
  // The explosions counted are the three calls with the long text; the successful match between
  // them did not reset the count.
  EXPECT_FALSE(matcher.Matches(sale)) << "given up on after three";
  // The count belongs to the matcher object, so a new one made from the same rule starts at zero.
  EXPECT_TRUE(AlertMatcher(rule).Matches(sale))
      << "the next site's, or the next run's, tries again";
}

class SiteSettingsTest : public test::AppStateTest {
 protected:
  // Puts the site into the table only. It has to be there because a settings write drops lines
  // whose address belongs to no site.
  void AddSite(const std::string& address) {
    SiteEntry site;
    site.name = address;
    site.address = address;
    SiteTable.push_back(site);
  }

  // The sound path contains a tab and the alert text a line break, the characters that separate
  // fields and lines in the file. Both must survive being written and read.
  static SiteSettings Own() {
    SiteSettings settings;
    settings.intervalMinutes = 15;
    settings.sound = SiteSound::kOwnFile;
    settings.soundFile = "/sounds/bell\tring%.wav";
    settings.announce = SiteAnnounce::kMuted;
    settings.alert = {AlertMode::kNeverMatching, AlertSyntax::kRegex, "広告|PR\r\n", false};
    settings.nameByUser = true;
    return settings;
  }
};

// The second site has nothing kept for it and must read as the defaults, not as its neighbour's
// settings.
TEST_F(SiteSettingsTest, EverySettingReadsBackAsKeptAndTheDefaultsLeaveNoLine) {
  AddSite("a.example/info.txt");
  AddSite("https://b.example/feed.xml");
  KeepSiteSettings("https://b.example/feed.xml", Own());
  EXPECT_EQ(SiteSettingsOf("https://b.example/feed.xml"), Own());
  EXPECT_EQ(SiteSettingsOf("a.example/info.txt"), SiteSettings{});

  // Keeping the defaults removes the line instead of writing one, so the file holds only sites
  // that differ.
  KeepSiteSettings("https://b.example/feed.xml", SiteSettings{});
  EXPECT_TRUE(ReadSiteKeyedFile(kSiteSettingsFile).empty());
}

TEST_F(SiteSettingsTest, TheSettingsFollowTheSitesAddressAndGoWithTheSite) {
  AddSite("a.example/old.txt");
  KeepSiteSettings("a.example/old.txt", Own());
  // The settings are carried over before the table gets the new address, and they must be found
  // under it afterwards.
  CarrySiteKeys("a.example/old.txt", "a.example/new.txt");
  SiteTable[0].address = "a.example/new.txt";
  EXPECT_EQ(SiteSettingsOf("a.example/new.txt"), Own());

  // The next write drops what no site has any more.
  AddSite("c.example/");
  KeepSiteSettings("c.example/", Own());
  EXPECT_EQ(ReadSiteKeyedFile(kSiteSettingsFile).count("a.example/old.txt"), 0u);

  // Removes one address and leaves the other site's line alone.
  ForgetSiteKeys("a.example/new.txt");
  EXPECT_EQ(SiteSettingsOf("a.example/new.txt"), SiteSettings{});
  EXPECT_EQ(SiteSettingsOf("c.example/"), Own());
}

// Each row damages the file in one way, and reading must fall back to the defaults without
// failing. The second row lacks only its final line break: 15 could be the start of a longer
// number, so an unfinished line is not believed.
TEST_F(SiteSettingsTest, ADamagedOrForeignFileReadsAsNoSettings) {
  AddSite("a.example/");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"another first line", "Tidewell site settings 9\na.example/\t15\n"},
      {"a line cut off", "Tidewell site settings 1\na.example/\t15"},
      {"no address", "Tidewell site settings 1\n\t15\tnone\n"},
      {"unknown words", "Tidewell site settings 1\na.example/\tx\tloud\t\tsometimes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("dat/TDWSITESET.TXT", c.bytes);
    EXPECT_EQ(SiteSettingsOf("a.example/"), SiteSettings{});
  }
}

// The file is whole before and after every write: a kill at any file call of a change leaves the
// old settings or the new ones, and the next start removes what the write left half done.
TEST_F(SiteSettingsTest, AKillAtEveryWriteLeavesTheOldSettingsOrTheNew) {
  AddSite("a.example/");
  SiteSettings before;
  before.intervalMinutes = 5;
  KeepSiteSettings("a.example/", before);
  bool finished = false;
  // The limit of 100 ends the loop if the change never completes; the check after the loop then
  // fails.
  for (int point = 1; !finished && point < 100; ++point) {
    SCOPED_TRACE(point);
    const test::CrashOutcome outcome =
        test::RunCrashingAt(point, [] { KeepSiteSettings("a.example/", Own()); });
    ASSERT_NE(outcome, test::CrashOutcome::kFailed);
    finished = outcome == test::CrashOutcome::kFinished;
    // Does the cleanup of the next start before anything is read, so the state judged is the one a
    // user would meet.
    RemoveTemporarySiteKeyedFiles();
    const SiteSettings now = SiteSettingsOf("a.example/");
    EXPECT_TRUE(now == before || now == Own());
    if (finished) {
      EXPECT_EQ(now, Own());
    }
    EXPECT_FALSE(std::filesystem::exists(DataDir + "TDWSITESET.TX~"));
    // A kill late in the write may already have put the new settings in place. Restoring the old
    // ones gives the next point a real change to interrupt.
    if (!finished) KeepSiteSettings("a.example/", before);
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace tdw
