// tdwtool check run as its own process on a data folder whose sites live on a loopback server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "client/popup_cap.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "storage/data_folder_lock.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/program_user.h"
#include "support/run_process.h"
#include "tool_test.h"

namespace tdw {
namespace {

using namespace std::string_literals;
using std::chrono::milliseconds;
using std::chrono::seconds;

// One finished run of the tool. events holds one parsed JSON value per line of stdout, in the
// order printed, so tests can index it and check sequence as well as content.
struct ToolRun {
  // Starts at a value none of the tests expect, as they look for 0 or 1; RunTool overwrites it
  // with the real exit status.
  int status = -1;
  std::vector<nlohmann::json> events;
  std::string errors;
};

// Each test prepares the data folder in this process, runs the tool as a child, then checks its
// events, its exit status and the files left behind. The child sees none of this process's
// globals, so a change to SiteTable or to the options counts only once it has been written to the
// stores.
class CheckCommandTest : public test::ToolTest {
 protected:
  // Runs tdwtool check on the folder; stdout is read as JSON lines, stderr kept as text.
  static ToolRun RunTool(const std::string& dir) {
    const test::ProcessResult result = test::RunProcess({TDW_TOOL_PATH, "check", dir});
    ToolRun run{result.exitStatus, {}, result.err};
    size_t start = 0;
    // Takes one line per pass: with "{}\n[]\n" end is 2, then start moves to 3 and end to 5. Text
    // after the last line end is not turned into an event, and a line that is not JSON makes parse
    // throw, which fails the test.
    for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
      run.events.push_back(nlohmann::json::parse(result.out.substr(start, end - start)));
    }
    return run;
  }

  // Adds a row to SiteTable and to the store on disk under the same number, which is the number
  // the tool prints as "site" in its events.
  void AddSite(const std::string& name, const std::string& address) {
    // The store files are made with the first site only. A test that adds no site therefore has a
    // folder without a site store, which FolderThatCannotBePolledExitsWithTheReason depends on.
    if (SiteTable.empty()) {
      CreateStoreFile(kSiteStoreHeader);
      CreateStoreFile(kSiteStoreArchive);
    }
    SiteEntry entry;
    entry.name = name;
    entry.address = address;
    entry.urlFollow = true;
    SiteTable.push_back(entry);
    // The row has just been appended, so size minus one is its index: the second site is written
    // as record 1.
    WriteSite(entry, static_cast<int32_t>(SiteTable.size() - 1));
  }

  // Its counts of hits and requests let a test tell a poll that found nothing from a poll that did
  // not happen.
  test::LoopbackHttpServer server;
};

// Two postings with the newer one first, parted by a line holding the byte 0x01. The site name
// stands in the first posting only, and only that posting has a body. The text is encoded as code
// page 932 before it is served.
const std::string kFile = Cp932Encode(
    "SiteName:新しい名前\r\nSubject:二\r\nUpdateDateTime:2024/01/02 00:00:00\r\n\r\n本文\r\n"
    "\x01\r\nSubject:一\r\nUpdateDateTime:2024/01/01 00:00:00\r\n\r\n");

TEST_F(CheckCommandTest, PrintsWhatAUsersPollShowsAndStoresItAsTheProgramDoes) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("old", server.host() + "/info.txt");
  // Nothing is served at this host, so the connection is refused and the run has one failing site
  // beside a working one.
  AddSite("dead", test::RandomLoopbackHost() + "/info.txt");

  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> kinds;
  for (const auto& e : run.events) kinds.push_back(e["event"]);
  // The site's line once, after its last posting.
  EXPECT_THAT(kinds, ::testing::ElementsAre("popup", "popup", "line", "message"));
  // The document lists the newer posting first, but the popups come oldest first, so event 0 is
  // the second posting of kFile.
  EXPECT_EQ(run.events[0]["site"], 0);
  EXPECT_EQ(run.events[0]["Subject"], "一");
  EXPECT_EQ(run.events[0]["Kind"], 0);
  EXPECT_EQ(run.events[1]["Subject"], "二");
  EXPECT_EQ(run.events[1]["Body"], "本文\r\n");
  EXPECT_EQ(run.events[2]["site"], 0);
  // rfind with position 0 matches only at the very start, so this checks a prefix. The site was
  // added as "old"; the line already carries the name taken from the document.
  EXPECT_EQ(run.events[2]["text"].get<std::string>().rfind("新しい名前 ", 0), 0u);
  EXPECT_NE(run.events[2]["text"].get<std::string>().find(" 2024/01/02 "), std::string::npos);
  EXPECT_EQ(run.events[3]["text"], "次のサイトから受信できませんでした。\r\ndead (" +
                                       SiteTable[1].address +
                                       ")\r\n    サーバーが接続を拒否しました。");
  // The failure message has style 16, whereas the message that nothing is new has 64 in the next
  // test.
  EXPECT_EQ(run.events[3]["style"], 16);

  // The stores read back in this process.
  SiteTable.clear();
  // SiteTable was emptied first so that the checks below compare what the child wrote, not the
  // rows AddSite left in memory.
  for (int32_t n = 0; n < 2; ++n) {
    SiteEntry entry;
    ASSERT_EQ(ReadSite(entry, n), 0);
    SiteTable.push_back(entry);
  }
  EXPECT_EQ(SiteTable[0].name, "新しい名前");
  PopupInfo second;
  // Postings are stored oldest first: number 0 is the one of January 1 and number 1 the one of
  // January 2.
  ASSERT_EQ(ReadMessage(second, 1, 0), 0);
  EXPECT_EQ(second.Subject, "二");
  // Only numbers 0 and 1 exist, so reading number 2 gives -2 rather than 0.
  EXPECT_EQ(ReadMessage(second, 2, 0), -2);
  EXPECT_TRUE(FileExists(DataDir + "MSGdead.HED")) << "missing message files are made";
}

TEST_F(CheckCommandTest, SecondRunSaysNothingIsNewAndPlaysTheSoundOfTheOptions) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("old", server.host() + "/info.txt");
  CreateOptionStore();
  OptionSet options;
  options.useWav = true;
  // Four bytes are enough here, because the tool reports the path of the sound as an event and the
  // test compares nothing but that path.
  options.wavFile = WriteFile("arrival.wav", "RIFF");
  WriteOptions(options);

  const ToolRun first = RunTool(DataDir);
  ASSERT_EQ(first.status, 0) << first.errors;
  ASSERT_GE(first.events.size(), 1u);
  // The sound comes before the first popup, so it is event 0 of a run in which postings arrived.
  EXPECT_EQ(first.events[0]["event"], "sound");
  EXPECT_EQ(first.events[0]["path"], options.wavFile);

  const ToolRun second = RunTool(DataDir);
  ASSERT_EQ(second.status, 0) << second.errors;
  // Exactly one event means no sound, popup or site line either: the first run stored both
  // postings, and the same document brings nothing new.
  ASSERT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.events[0]["event"], "message");
  EXPECT_EQ(second.events[0]["text"], "ポップアップ情報はありません。");
  EXPECT_EQ(second.events[0]["style"], 64);
}

TEST_F(CheckCommandTest, AVanishedWavFileOnlyMeansNoSound) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("old", server.host() + "/info.txt");
  CreateOptionStore();
  // The path names a file that is not created, while the sound option is switched on.
  WriteOptions(OptionSet{false, false, true, "", "", "10", root + "gone.wav", true});

  const ToolRun run = RunTool(DataDir);

  ASSERT_EQ(run.status, 0) << run.errors;
  // Shows that the site really was polled; without this the missing sound could just mean that the
  // run did nothing.
  EXPECT_EQ(server.Hits("/info.txt"), 1);
  for (const auto& event : run.events) EXPECT_NE(event["event"], "sound") << event.dump();
}

TEST_F(CheckCommandTest, LastPopupOfAFullRunSaysHowManyMoreArrived) {
  std::string document;
  // Builds three postings more than the limit, highest number first, as kFile has its newest
  // first. With a limit L the document runs from L+3 down to 1.
  for (int p = kPopupLimit + 3; p >= 1; --p) {
    // The separator goes between postings, so it is left out before the first one.
    if (!document.empty()) document += "\x01\r\n";
    document += "Subject:お知らせ" + std::to_string(p) + "\r\n\r\n";
  }
  server.Serve("/info.txt", test::HttpReply(200, Cp932Encode(document)));
  AddSite("shop", server.host() + "/info.txt");

  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<nlohmann::json> popups;
  for (const auto& e : run.events) {
    if (e["event"] == "popup") popups.push_back(e);
  }
  ASSERT_EQ(popups.size(), static_cast<size_t>(kPopupLimit));
  // The run shows postings 1 to L, oldest first, and the three left over are counted on the last
  // popup. The other popups do not get a zero: the first one lacks the key altogether.
  EXPECT_EQ(popups.back()["moreArrived"], 3);
  EXPECT_FALSE(popups.front().contains("moreArrived"));
  EXPECT_EQ(popups.back()["Subject"], "お知らせ" + std::to_string(kPopupLimit));
}

TEST_F(CheckCommandTest, PluginSiteIsServedByThePluginInTheUsersPluginFolder) {
  const std::string plugins = root + "data/TidewellCrientPlugin/";  // in $XDG_DATA_HOME
  std::filesystem::create_directories(plugins);
  // The file name without its .so suffix has to match the pluginName given to the site below.
  std::filesystem::copy_file(TDW_PLAIN_LIST_PLUGIN, plugins + "PlainList.so");
  server.Serve("/list.txt", test::HttpReply(200, Cp932Encode("2024/01/01 00:00:00\t件名\n")));
  AddSite("list", server.host() + "/list.txt");
  SiteTable[0].pluginName = "PlainList";
  // AddSite has already written record 0 without a plugin, so the changed row must be written
  // again for the child to see it.
  WriteSite(SiteTable[0], 0);

  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.events.size(), 2u) << run.events.back().dump();
  EXPECT_EQ(run.events[0]["event"], "popup");
  EXPECT_EQ(run.events[0]["Subject"], "件名");
  EXPECT_EQ(run.events[1]["event"], "line");
}

TEST_F(CheckCommandTest, PluginSiteIsServedByAPluginInstalledWithTheProgram) {
  // An installed tdwtool, and the plugin installed beside it in <prefix>/lib/tidewell/plugins/.
  std::filesystem::create_directories(root + "usr/bin");
  std::filesystem::create_directories(root + "usr/lib/tidewell/plugins");
  // The tool is copied, not run from where it was built, so that the plugin folder lies at the
  // expected place relative to the running program.
  std::filesystem::copy_file(TDW_TOOL_PATH, root + "usr/bin/tdwtool");
  std::filesystem::copy_file(TDW_PLAIN_LIST_PLUGIN, root + "usr/lib/tidewell/plugins/PlainList.so");
  server.Serve("/list.txt", test::HttpReply(200, Cp932Encode("2024/01/01 00:00:00\t件名\n")));
  AddSite("list", server.host() + "/list.txt");
  SiteTable[0].pluginName = "PlainList";
  WriteSite(SiteTable[0], 0);
  const test::ProgramUser user(root + "usr/bin");
  user.Give(DataDir);

  // RunTool starts the program at TDW_TOOL_PATH, so this copy is run directly and its raw output
  // is searched instead of parsed events.
  const test::ProcessResult result =
      test::RunProcess(user.Command({root + "usr/bin/tdwtool", "check", DataDir}));
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find("\"Subject\":\"件名\""), std::string::npos) << result.out;
}

TEST_F(CheckCommandTest, ASecondCheckOfTheFolderIsRefusedAndTouchesNothingWhileTheFirstRuns) {
  // Held until the second check is over, however long a loaded machine takes to start it.
  server.Serve("/slow.txt", test::CannedReply{test::HttpReply(200, kFile), seconds(60)});
  AddSite("slow", server.host() + "/slow.txt");
  // launch::async forces a separate thread. With the default policy the run could be put off until
  // get(), and the loop below would wait for a request that does not come.
  std::future<ToolRun> first = std::async(std::launch::async, [] { return RunTool(DataDir); });
  while (server.Requests().empty()) std::this_thread::sleep_for(milliseconds(20));
  // Read once the first run's request has arrived, so that run is in the middle of its poll, held
  // by the delayed reply. Any change found later would come from the second run.
  const std::string header = ReadFileBytes(DataDir + kSiteStoreHeader);
  const std::string archive = ReadFileBytes(DataDir + kSiteStoreArchive);

  const ToolRun second = RunTool(DataDir);
  EXPECT_EQ(second.status, 1);
  EXPECT_TRUE(second.events.empty());
  EXPECT_EQ(second.errors, Tr(kDataFolderInUseText, {DataDir}) + "\n");
  EXPECT_EQ(ReadFileBytes(DataDir + kSiteStoreHeader), header);
  EXPECT_EQ(ReadFileBytes(DataDir + kSiteStoreArchive), archive);
  // The one request belongs to the first run, so the second was refused before it contacted the
  // server.
  EXPECT_EQ(server.Requests().size(), 1u);
  // Must come before get(), which would otherwise wait out the delay. The checks above are EXPECTs
  // for a like reason: an early return would skip this call, and the future's destructor would
  // block until the first run ended.
  server.EndDelays();
  EXPECT_EQ(first.get().status, 0);
}

TEST_F(CheckCommandTest, UnreadableSiteRecordIsReportedAndTheSitesAfterItKeepTheirNumbers) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("first", test::RandomLoopbackHost() + "/none.txt");
  AddSite("damaged", "unused.example/");
  AddSite("third", server.host() + "/info.txt");
  // Overwrites the middle record in place, leaving the records on either side readable.
  WriteRecord("x", 1, kSiteStoreHeader, kSiteStoreArchive);  // no longer seven fields

  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  // Only a lower bound, since the unreachable first site adds a message of its own to the run.
  ASSERT_GE(run.events.size(), 2u);
  EXPECT_EQ(run.events[0]["event"], "message");
  EXPECT_EQ(run.events[0]["text"], "サイトデータの入出力時に異常が発生しました。");
  std::vector<int> popupSites;
  for (const auto& e : run.events) {
    if (e["event"] == "popup") popupSites.push_back(e["site"]);
  }
  // Both postings come from the third site, still numbered 2. Had the unreadable row been dropped
  // from the list, they would carry 1.
  EXPECT_THAT(popupSites, ::testing::ElementsAre(2, 2));
}

TEST_F(CheckCommandTest, UnreadableRecordsPlaceGetsNoMessageFilesOfItsOwn) {
  AddSite("first", test::RandomLoopbackHost() + "/none.txt");
  AddSite("damaged", "unused.example/");
  WriteRecord("x", 1, kSiteStoreHeader, kSiteStoreArchive);

  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  // The readable site gets its message files even though its server cannot be reached, so the
  // missing files below are due to the unreadable record alone.
  EXPECT_TRUE(FileExists(DataDir + "MSGfirst.HED"));
  EXPECT_FALSE(FileExists(DataDir + "MSG.HED")) << "the nameless row has no history";
  EXPECT_FALSE(FileExists(DataDir + "MSG.ARC"));
}

TEST_F(CheckCommandTest, DamagedSiteHeaderIsReportedOnceAndNothingIsPolled) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("one", server.host() + "/info.txt");
  AddSite("two", server.host() + "/info.txt");
  const std::string header = DataDir + kSiteStoreHeader;
  // Cut inside its fixed header: no entry can be read, and start-up's repair cannot mend it (a
  // partial entry at the end, what a cut-off append leaves, it would cut off).
  std::filesystem::resize_file(header, 100);

  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  // Two sites are stored, yet there is a single message: the damage belongs to the header as a
  // whole and is not repeated per site.
  ASSERT_EQ(run.events.size(), 1u) << run.events.back().dump();
  EXPECT_EQ(run.events[0]["text"], Tr(kTextDamaged, {header}));
  EXPECT_EQ(server.Hits("/info.txt"), 0);
}

TEST_F(CheckCommandTest, OptionsTheProgramWouldNotStartWithEndTheCheckWithTheirReason) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("old", server.host() + "/info.txt");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* error;
  };
  const Case cases[] = {
      {"flag out of range",
       [] {
         // Eight fields, each ended by a NUL: 3, 0, 0, two empty, 10, one empty, 1. The escapes
         // need all three octal digits because digits follow them, and the s suffix keeps the
         // string from ending at the first NUL.
         WriteRecord("3\0000\0000\000\000\00010\000\0001\000"s, 0, kOptionStoreHeader,
                     kOptionStoreArchive);
       },
       "オプション設定のデータが破損しています。"},
      {"option record deleted",
       [] {
         WriteOptions(OptionSet{});
         // A store whose record was deleted is an error, unlike a store that has not held one yet,
         // which the next test covers.
         DeleteRecord(0, kOptionStoreHeader, kOptionStoreArchive);
       },
       "オプション設定のデータが破損しています。"},
      {"record not readable",
       [] { WriteRecord(std::string("0\0", 2), 0, kOptionStoreHeader, kOptionStoreArchive); },
       "オプションデータの入出力時に異常が発生しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateOptionStore();
    c.prepare();
    const ToolRun run = RunTool(DataDir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.events.empty());
    EXPECT_EQ(run.errors, std::string(c.error) + "\n");
  }
  // Checked after all the cases: none of the three runs reached the server, so the options are
  // judged before any site is polled.
  EXPECT_EQ(server.Hits("/info.txt"), 0);
}

// A first run ended in its dialog left the option store holding no record: the client would ask
// for the options again, and the check polls with the defaults meanwhile.
TEST_F(CheckCommandTest, OptionsAFirstRunNeverConfirmedLeaveTheDefaults) {
  server.Serve("/info.txt", test::HttpReply(200, kFile));
  AddSite("old", server.host() + "/info.txt");
  CreateOptionStore();
  const ToolRun run = RunTool(DataDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(server.Hits("/info.txt"), 1);
  for (const auto& event : run.events) EXPECT_NE(event["event"], "sound") << event.dump();
}

TEST_F(CheckCommandTest, SiteStoreWithoutItsArchiveExitsNamingIt) {
  AddSite("old", "unused.example/");
  std::filesystem::remove(DataDir + kSiteStoreArchive);
  const ToolRun run = RunTool(DataDir);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.events.empty());
  // The message names the archive, although the header beside it is present and intact.
  EXPECT_EQ(run.errors, DataDir + kSiteStoreArchive + "が見つかりません。\n");
}

TEST_F(CheckCommandTest, FolderThatCannotBePolledExitsWithTheReason) {
  // The expected texts depend on root and DataDir, which are known only at run time, so they are
  // held as strings. The first case names the folder itself, the second the header file missing
  // from it.
  struct Case {
    const char* name;
    std::string dir;
    std::string error;
  } cases[] = {
      {"no such folder", root + "nowhere/", root + "nowhere/が見つかりません。\n"},
      {"no site store", DataDir, DataDir + "TDWSITE.HEDが見つかりません。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(c.dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.events.empty());
    EXPECT_EQ(run.errors, c.error);
  }
}

// An RSS feed listing items `newest` down to 1, each with its own guid, none dated.
std::string Feed(int newest) {
  std::string feed = "<rss version=\"2.0\"><channel><title>潮見ニュース</title>";
  for (int n = newest; n >= 1; --n) {
    feed += "<item><title>item " + std::to_string(n) + "</title><guid>tag:tide.example," +
            std::to_string(n) + "</guid></item>";
  }
  return feed + "</channel></rss>";
}

TEST_F(CheckCommandTest, AFreshProcessOnTheSameFolderKnowsTheItemsOfAFeedAlready) {
  AddSite("feed", server.host() + "/feed.xml");
  // Reduces a run to the subject and leftover count of each popup, with 0 standing for a popup
  // that has no moreArrived key.
  const auto popups = [](const ToolRun& run) {
    std::vector<std::pair<std::string, int>> shown;
    for (const auto& e : run.events) {
      if (e["event"] == "popup") shown.emplace_back(e["Subject"], e.value("moreArrived", 0));
    }
    return shown;
  };
  using Shown = std::vector<std::pair<std::string, int>>;

  server.Serve("/feed.xml", test::HttpReply(200, Feed(12)));
  const ToolRun first = RunTool(DataDir);
  ASSERT_EQ(first.status, 0) << first.errors;
  // Of twelve items the newest three are shown, oldest of them first, and the last popup counts
  // the other nine: 12 - 3 = 9.
  EXPECT_EQ(popups(first), (Shown{{"item 10", 0}, {"item 11", 0}, {"item 12", 9}}))
      << "an undated feed keeps its own order: its first item is its newest";

  const ToolRun second = RunTool(DataDir);
  ASSERT_EQ(second.status, 0) << second.errors;
  // All twelve items count as known, including the nine that were only counted, so none of them
  // turns up late.
  EXPECT_EQ(popups(second), Shown{});
  ASSERT_FALSE(second.events.empty());
  EXPECT_EQ(second.events.back()["text"], "ポップアップ情報はありません。");

  // Replaces the document at the same address, so the third run meets one unknown guid among
  // twelve known ones.
  server.Serve("/feed.xml", test::HttpReply(200, Feed(13)));
  const ToolRun third = RunTool(DataDir);
  ASSERT_EQ(third.status, 0) << third.errors;
  EXPECT_EQ(popups(third), (Shown{{"item 13", 0}}));
}

}  // namespace
}  // namespace tdw
