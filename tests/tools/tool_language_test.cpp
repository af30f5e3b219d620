// tdwtool speaks the language of the locale it runs in, and prints what the stores hold as stored.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/globals.h"
#include "storage/site_store.h"
#include "support/app_state_test.h"
#include "support/run_process.h"

namespace tdw::test {
namespace {

// Runs tdwtool under chosen locale variables to separate two things: the program's own messages,
// which change with the language, and text read from files, which must not. Tool clears the
// variables that select a language and then sets just those of the case, so the locale of the test
// run has no influence. One test provokes an error message under many settings, the other parses
// one notice under two.
class ToolLanguageTest : public AppStateTest {
 protected:
  // tdwtool with exactly these locale variables set, the others unset.
  static ProcessResult Tool(const std::vector<std::string>& locale,
                            const std::vector<std::string>& args) {
    // env reads its arguments in order: first the -u options, then the NAME=value pairs, then the
    // program with its own arguments. A pair placed after the program would be passed to tdwtool
    // as an argument.
    std::vector<std::string> argv = {"/usr/bin/env"};
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      argv.insert(argv.end(), {"-u", variable});
    }
    argv.insert(argv.end(), locale.begin(), locale.end());
    argv.push_back(TDW_TOOL_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv);
  }
};

TEST_F(ToolLanguageTest, MessagesFollowTheLocale) {
  struct Case {
    const char* name;
    std::vector<std::string> locale;
    bool japanese;
  };
  // The strongest variable comes first: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. With "fr:ja:en"
  // French is passed over and Japanese taken, although English is also in the list.
  const Case cases[] = {
      {"no locale", {}, false},
      {"C", {"LANG=C.UTF-8"}, false},
      {"English", {"LANG=en_US.UTF-8"}, false},
      {"French", {"LANG=fr_FR.UTF-8"}, false},
      {"Japanese", {"LANG=ja_JP.UTF-8"}, true},
      {"LC_ALL before LANG", {"LC_ALL=ja_JP.UTF-8", "LANG=C"}, true},
      {"LC_MESSAGES before LANG", {"LC_MESSAGES=C", "LANG=ja_JP.UTF-8"}, false},
      {"LANGUAGE before the locale", {"LANGUAGE=ja", "LANG=C.UTF-8"}, true},
      {"the first of LANGUAGE's that the program speaks", {"LANGUAGE=fr:ja:en"}, true},
      {"an empty LANGUAGE counts for nothing", {"LANGUAGE=", "LANG=ja_JP.UTF-8"}, true},
  };
  // No site store is created, so every run fails in the same way and only the wording around the
  // path can differ.
  const std::string missing = DataDir + kSiteStoreHeader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = Tool(c.locale, {"sites", DataDir});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              c.japanese ? missing + "が見つかりません。\n" : missing + " was not found.\n");
  }
}

TEST_F(ToolLanguageTest, WhatIsReadIsPrintedAsItIsInEveryLanguage) {
  // The notice is written once in code page 932 and read in both locales. Its subject reads like
  // an error message, which shows that stored text is not translated.
  const std::string path =
      WriteFile("notice.txt", Cp932Encode("Subject:エラーが発生しました。\r\n"
                                          "UpdateDateTime:2026/12/19 09:30:00\r\n"
                                          "\r\n"
                                          "ＵＲＬが更新されました\r\n"));
  for (const char* locale : {"LANG=C.UTF-8", "LANG=ja_JP.UTF-8"}) {
    SCOPED_TRACE(locale);
    const ProcessResult result = Tool({locale}, {"parse", path});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The whole output is parsed at once, so anything besides a single JSON object would make the
    // parse fail.
    const nlohmann::json posting = nlohmann::json::parse(result.out);
    EXPECT_EQ(posting["Subject"], "エラーが発生しました。");
    EXPECT_EQ(posting["Body"], "ＵＲＬが更新されました\r\n");
  }
}

}  // namespace
}  // namespace tdw::test
