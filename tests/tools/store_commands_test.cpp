// tdwtool records, sites, options and history, run as the real program on store files built
// byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/globals.h"
#include "core/text.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_image.h"
#include "support/app_state_test.h"
#include "support/program_user.h"
#include "support/run_process.h"
#include "tool_test.h"

namespace tdw {
namespace {

using namespace std::string_literals;
using nlohmann::json;
using test::BlockImage;
using test::BlockPosition;
using test::EntryImage;
using test::HeaderImage;

// Runs tdwtool as a separate process against hand-made store files and compares its exit status,
// its messages and each JSON line it prints. A test usually lays out a store with PutStore, passes
// its folder through Tool, and hands the result to JsonLines when the run must succeed or to
// ExpectMissingStore when the header file is absent. The files on disk are the link between test
// and tool, so they have to be complete before the process starts. One test leaves the folder
// argument out to check how the tool finds it.
class StoreCommandsTest : public test::ToolTest {
 protected:
  // Runs tdwtool with the data folder as its first argument.
  test::ProcessResult Tool(const std::string& command, const std::vector<std::string>& rest = {}) {
    std::vector<std::string> argv = {TDW_TOOL_PATH, command, DataDir};
    argv.insert(argv.end(), rest.begin(), rest.end());
    return test::RunProcess(argv);
  }

  // A store in DataDir: one entry per block of `blocks`, record k in block k, then `extra`
  // entries; the block texts are code page 932.
  void PutStore(const std::string& name, const std::vector<std::string>& blocks,
                const std::string& extraEntries = "") const {
    // The header file and the archive file start with the same header image. After it the two grow
    // in step, so entry k always points at block k.
    std::string header = HeaderImage();
    std::string archive = HeaderImage();
    for (size_t k = 0; k < blocks.size(); ++k) {
      // Positions count from 1 and advance by 512: block 0 is at 513 and block 1 at 1025, the
      // numbers the records test expects back.
      header += EntryImage(0, BlockPosition(static_cast<int>(k)));
      archive += BlockImage(blocks[k], 0);
    }
    // The extra entries go after the ones that have blocks, so with two blocks they become records
    // 2 and up. They add nothing to the archive and can point at an existing block or at none.
    WriteFile("dat/" + name + ".HED", header + extraEntries);
    WriteFile("dat/" + name + ".ARC", archive);
  }

  // Splits the output at line ends and parses each piece on its own, so an object spread over two
  // lines fails in json::parse. Empty output passes and gives an empty list, so callers compare
  // the lines or their number.
  static std::vector<json> JsonLines(const test::ProcessResult& result) {
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::vector<json> lines;
    size_t start = 0;
    for (size_t end = result.out.find('\n'); end != std::string::npos;
         end = result.out.find('\n', start)) {
      lines.push_back(json::parse(result.out.substr(start, end - start)));
      start = end + 1;
    }
    // After the last line end `start` is one past it. For "{}\n{}\n" it goes 0, 3, 6 and equals
    // the size 6; an unfinished last line would leave it short.
    EXPECT_EQ(start, result.out.size()) << "output does not end with a line end";
    return lines;
  }

  // Standard output has to be empty, so a command may not print part of a list before it reports
  // the missing file. The message carries the full path, which is why DataDir is put before the
  // file name.
  void ExpectMissingStore(const test::ProcessResult& result, const std::string& file) const {
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, DataDir + file + "が見つかりません。\n");
  }
};

TEST_F(StoreCommandsTest, RecordsListsEveryEntryWithItsText) {
  // The s suffix keeps the NUL inside "A\0", which a plain literal would lose on conversion to
  // std::string. The extra entries are the two unreadable kinds: one marked deleted that still
  // points at block 0, and one not deleted with position 0.
  PutStore("X", {"A\0"s, "\x93\xfa\x96\x7b"}, EntryImage(-1, BlockPosition(0)) + EntryImage(0, 0));
  const std::vector<json> lines = JsonLines(Tool("records", {"X"}));
  // A block gives 508 bytes of text, padded with spaces: 2 bytes and 506 spaces for the first, 4
  // bytes of code page 932 and 504 spaces for the second. Unreadable entries are still listed,
  // with result -1 and an empty text, so that n stays the record's number.
  const std::vector<json> expected = {
      {{"n", 0},
       {"deleted", false},
       {"position", 513},
       {"result", 0},
       {"text", "A\0"s + std::string(506, ' ')}},
      {{"n", 1},
       {"deleted", false},
       {"position", 1025},
       {"result", 0},
       {"text", "日本" + std::string(504, ' ')}},
      {{"n", 2}, {"deleted", true}, {"position", 513}, {"result", -1}, {"text", ""}},
      {{"n", 3}, {"deleted", false}, {"position", 0}, {"result", -1}, {"text", ""}},
  };
  EXPECT_EQ(lines, expected);
  ExpectMissingStore(Tool("records", {"NONE"}), "NONE.HED");
}

TEST_F(StoreCommandsTest, SitesListsEverySite) {
  // Each field ends with a NUL and stands in a literal of its own. Joined by hand, "\0" followed
  // by "0" would be read as one octal escape and a field would vanish. The second record stops
  // after its address, which must read as an empty plugin name.
  PutStore("TDWSITE",
           {"1\0"
            "0\0"
            "1\0"
            "stamp\0"
            "\x83\x5c\x83\x74\x83\x67\0"
            "a.example/p.txt\0"
            "Plug\0"s,
            "0\0"
            "1\0"
            "0\0"
            "\0"
            "Six\0"
            "b.example/\0"s},
           EntryImage(-1, BlockPosition(0)));
  // The second field of the record is the excluded flag: the flags 1, 0, 1 and 0, 1, 0 give
  // excluded 0 and 1. The deleted entry yields only its number and the result.
  const std::vector<json> expected = {
      {{"n", 0},
       {"result", 0},
       {"name", "ソフト"},
       {"address", "a.example/p.txt"},
       {"noProxy", 1},
       {"urlFollow", 1},
       {"excluded", 0},
       {"lastModified", "stamp"},
       {"pluginName", "Plug"}},
      {{"n", 1},
       {"result", 0},
       {"name", "Six"},
       {"address", "b.example/"},
       {"noProxy", 0},
       {"urlFollow", 0},
       {"excluded", 1},
       {"lastModified", ""},
       {"pluginName", ""}},
      {{"n", 2}, {"result", -1}},
  };
  std::vector<json> lines = JsonLines(Tool("sites"));
  for (json& line : lines) {
    // Lines of unreadable records have no settings or status. Indexing them here would insert null
    // members and fail the checks.
    if (line["result"] != 0) continue;
    EXPECT_EQ(line["settings"]["announce"], "popup") << "a site without settings has the defaults";
    EXPECT_EQ(line["status"]["answer"], "none") << "nothing is known of a site never asked";
    EXPECT_EQ(line["status"]["lastAsked"], nullptr);
    EXPECT_EQ(line["unread"], 0) << "nothing has arrived";
    // These three are checked above and then taken out, because the comparison with `expected` is
    // exact and an additional member would make it fail.
    line.erase("settings");
    line.erase("status");
    line.erase("unread");
  }
  EXPECT_EQ(lines, expected);
  // Only the header file goes; the archive stays. The command must still stop and name the header.
  std::remove((DataDir + "TDWSITE.HED").c_str());
  ExpectMissingStore(Tool("sites"), "TDWSITE.HED");
}

TEST_F(StoreCommandsTest, SitesPrintsEachSitesOwnSettingsAndItsFetchStatus) {
  PutStore("TDWSITE", {"1\0"
                       "0\0"
                       "0\0"
                       "\0"
                       "Feed\0"
                       "https://a.example/feed.xml\0"
                       "\0"s});
  // The temporary stream is closed at the end of the statement, so the file is fully written
  // before the tool opens it. The text is stored with % escaped: "C%2525" decoded once is "C%25",
  // and decoding it twice would wrongly give "C%".
  std::ofstream(DataDir + "TDWSITESET.TXT", std::ios::binary)
      << "Tidewell site settings 1\n"
         "https://a.example/feed.xml\t15\tnone\t\thistory\tonly\tregex\tRust|C%2525\t0\t1\n";
  // The address is the key that ties this line to the site record, as in the settings file. The
  // numbers checked below are the time of the last request, the time of the last posting and the 4
  // failures in a row.
  std::ofstream(DataDir + "TDWSTATUS.TXT", std::ios::binary)
      << "Tidewell site status 1\n"
         "https://a.example/feed.xml\t1700000000\tunreachable\t0\tcertificate-expired\t0\t"
         "1690000000\t4\t\n";
  const std::vector<json> lines = JsonLines(Tool("sites"));
  ASSERT_EQ(lines.size(), 1u);
  const json expectedSettings = {
      {"interval", 15},
      {"sound", "none"},
      {"soundFile", ""},
      {"announce", "history"},
      {"alert",
       {{"mode", "only"}, {"syntax", "regex"}, {"text", "Rust|C%25"}, {"storeHeldBack", false}}},
      {"nameByUser", true}};
  EXPECT_EQ(lines[0]["settings"], expectedSettings);
  const json& status = lines[0]["status"];
  EXPECT_EQ(status["answer"], "unreachable");
  EXPECT_EQ(status["failure"], "certificate-expired");
  EXPECT_EQ(status["text"], "サーバーの証明書の有効期限が切れています。");
  EXPECT_EQ(status["failuresInARow"], 4);
  EXPECT_EQ(status["backedOff"], true);
  // The expected times come from LocalTimeText rather than from fixed strings, so the test does
  // not write down the clock time of one time zone.
  EXPECT_EQ(status["lastAsked"], LocalTimeText(1700000000));
  EXPECT_EQ(status["lastPosting"], LocalTimeText(1690000000));
}

TEST_F(StoreCommandsTest, OptionsPrintsTheOptionRecord) {
  PutStore("TDWOPT", {"0\0"
                      "1\0"
                      "1\0"
                      "proxy.example\0"
                      "8080\0"
                      "10\0"
                      "/s.wav\0"
                      "1\0"s});
  const std::vector<json> expected = {
      {{"result", 0},
       {"startMinimized", 0},
       {"useProxy", 1},
       {"useWav", 1},
       {"proxyAddress", "proxy.example"},
       {"proxyPort", "8080"},
       {"reloadTime", "10"},
       {"wavFile", "/s.wav"},
       {"popupDialog", 1}},
  };
  EXPECT_EQ(JsonLines(Tool("options")), expected);

  // Now the store exists but has no entry at all. That is reported as result -2 in a normal line
  // with exit status 0, unlike a missing file, which ends the command with status 1.
  PutStore("TDWOPT", {});
  EXPECT_EQ(JsonLines(Tool("options")), (std::vector<json>{{{"result", -2}}}));
  std::remove((DataDir + "TDWOPT.HED").c_str());
  ExpectMissingStore(Tool("options"), "TDWOPT.HED");
}

TEST_F(StoreCommandsTest, HistoryListsThePostingsOfTheNamedSite) {
  // The store's name is "MSG" followed by the site's name. The dot in "A.B" must survive, giving
  // MSGA.B.HED and not a name cut at the dot.
  PutStore("MSGA.B",
           {"m@a.example\0"
            "line\r\n\0"
            "\0"
            "http://a.example/s\0"
            "A.B\0"
            "\x8c\x8f\x96\xbc\0"
            "3\0"
            "2026/12/20 04:00:00\0"
            "\0"
            "http://a.example/\0"
            "1.0\0"
            "2\0"s},
           EntryImage(-1, BlockPosition(0)));
  // Texts come out as stored, with the line end inside Body kept and UpdateCount still a string.
  // Kind is the one field of the record printed as a number.
  const std::vector<json> expected = {
      {{"n", 0},
       {"result", 0},
       {"AdminEMail", "m@a.example"},
       {"Body", "line\r\n"},
       {"SendFile", ""},
       {"SendURL", "http://a.example/s"},
       {"SiteName", "A.B"},
       {"Subject", "件名"},
       {"UpdateCount", "3"},
       {"UpdateDateTime", "2026/12/20 04:00:00"},
       {"UpdateURL", ""},
       {"URL", "http://a.example/"},
       {"Version", "1.0"},
       {"Kind", 2}},
      {{"n", 1}, {"result", -1}},
  };
  EXPECT_EQ(JsonLines(Tool("history", {"A.B"})), expected);
  ExpectMissingStore(Tool("history", {"Other"}), "MSGOther.HED");
}

TEST_F(StoreCommandsTest, WithoutDirTheCommandsReadTheDataFolderOfTheClientBesideTheTool) {
  struct Case {
    const char* name;
    std::string programDir;
    std::string dataDir;
  };
  // The expected data folder depends on where the program lies: a dat folder beside it for bin/,
  // but data/tidewell/dat/ under the test's root for usr/bin/.
  const Case cases[] = {
      {"a copy in the user's own folder", root + "bin/", root + "bin/dat/"},
      {"an installed copy", root + "usr/bin/", root + "data/tidewell/dat/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(c.programDir);
    // The tool has to be copied, since its own location decides which folder it reads.
    std::filesystem::copy_file(TDW_TOOL_PATH, c.programDir + "tdwtool");
    // DataDir directs the store functions called in this process. The tool runs in another process
    // and does not see it, so it must arrive at the same folder by itself.
    DataDir = c.dataDir;
    std::filesystem::create_directories(DataDir);
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
    // The site is named after the case, so the name printed at the end proves which of the two
    // stores was read.
    WriteSite(SiteEntry{c.name, "a.example/", false, true, false, "", ""}, 0);
    std::optional<test::ProgramUser> user;
    if (c.programDir == root + "usr/bin/") user.emplace(c.programDir);

    // The command is built by hand because the fixture's Tool always passes DataDir.
    const std::vector<std::string> argv = {c.programDir + "tdwtool", "sites"};
    const std::vector<json> lines = JsonLines(test::RunProcess(user ? user->Command(argv) : argv));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], c.name);
  }
}

TEST_F(StoreCommandsTest, DamagedRecordFailsWithTheStoreText) {
  // The record breaks off after two fields, and the first of them is no number. This fails the
  // whole command, where a deleted entry only gives a line with result -1.
  PutStore("TDWSITE", {"x\0"
                       "0\0"s});
  const test::ProcessResult result = Tool("sites");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "サイトデータの入出力時に異常が発生しました。\n");
}

}  // namespace
}  // namespace tdw
