// The real tidewell executable, copied into a temporary program folder with a prepared data
// folder and started on its own Xvfb display (no window manager, no tray).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <thread>

#include "client/start_up_loading.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "startable_data_folder.h"
#include "storage/data_folder_lock.h"
#include "storage/language_choice.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/program_user.h"
#include "support/run_process.h"
#include "x_session.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

constexpr const char* kSiteListTitle = "Tidewell Client - サイト一覧";
constexpr const char* kOptionsTitle = "Tidewell Client - ｵﾌﾟｼｮﾝ";

// Clients are started through StartClient, which records each pid, so that TearDown can end
// whatever a test leaves running, also when an ASSERT stopped it halfway.
class BinaryTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    test::PrepareClientCopy(root, TDW_TIDEWELL_EXE, TDW_TRANSLATIONS_DIR);
    test::PrepareStartableDataFolder(DataDir, false);
    // The session gets root + "runtime" as its folder; the socket test below looks there for the
    // running copy's socket.
    x = std::make_unique<XSession>(root + "runtime");
    ASSERT_TRUE(x->ok()) << "Xvfb did not start";
  }

  // Ends the clients while their display is still there, then drops the session, and lets the base
  // class clean up last. A client that a test has already ended and waited for is passed over.
  void TearDown() override {
    for (pid_t pid : started) {
      if (IsRunning(pid)) {
        kill(pid, SIGKILL);
        WaitForExit(pid, seconds(5));
      }
    }
    x.reset();
    AppStateTest::TearDown();
  }

  // An empty `argv` starts the plain copy in root; a test gives its own to pass arguments or to
  // run as another user. The output goes to client.log, which Log() puts into failure messages.
  pid_t StartClient(const std::vector<std::string>& argv = {},
                    const std::vector<std::string>& environment = {}) {
    const pid_t pid = x->Start(argv.empty() ? std::vector<std::string>{root + "tidewell"} : argv,
                               root + "client.log", environment);
    started.push_back(pid);
    return pid;
  }

  std::optional<std::string> WaitForSiteList() {
    return x->WaitForViewableWindow(kSiteListTitle, seconds(30));
  }

  // True once some process holds the lock of `dataDir`, polling for up to 30 seconds.
  static bool WaitUntilHeld(const std::string& dataDir) {
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      // With --nonblock, flock fails at once when another process has the lock, and otherwise runs
      // "true" and gives status 0. The file is looked for first because flock would create a
      // missing one.
      if (FileExists(dataDir + kDataFolderLockFile) &&
          RunProcess({"/usr/bin/flock", "--nonblock", dataDir + kDataFolderLockFile, "true"})
                  .exitStatus != 0) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Every file below `folder` with its bytes.
  static std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // A folder is entered as "/", so that an added or removed empty folder also makes two
      // snapshots differ.
      files[entry.path().string()] = entry.is_regular_file() ? ReadFileBytes(entry.path()) : "/";
    }
    return files;
  }

  std::string Log() const { return ReadFileBytes(root + "client.log"); }

  std::unique_ptr<XSession> x;
  std::vector<pid_t> started;
};

TEST_F(BinaryTest, RunsWithItsWindowMappedUntilSigtermEndsItWithStatusZero) {
  const pid_t client = StartClient();
  ASSERT_GT(client, 0);
  ASSERT_TRUE(WaitForSiteList().has_value()) << Log();
  EXPECT_TRUE(IsRunning(client));
  kill(client, SIGTERM);
  // The status is compared as an optional, so that a client that does not end in time fails the
  // test as well.
  EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(0));
}

// A second start must end with status 0 and bring up the first copy's window, whether that window
// was never shown or was closed by the user.
TEST_F(BinaryTest, ASecondStartShowsTheRunningCopysHiddenWindowAndEnds) {
  // Without a tray nothing else could bring the window back.
  for (const bool startInTray : {true, false}) {
    SCOPED_TRACE(startInTray ? "started in the tray" : "closed with Esc");
    test::PrepareStartableDataFolder(DataDir, startInTray);
    const pid_t first = StartClient();
    if (startInTray) {
      // Started in the tray, the first copy shows no window to wait for. Its hold on the data
      // folder's lock tells that it is far enough along for a second start to find it.
      ASSERT_TRUE(WaitUntilHeld(DataDir)) << Log();
    } else {
      const std::optional<std::string> window = WaitForSiteList();
      ASSERT_TRUE(window.has_value()) << Log();
      // Esc hides the window but must not end the program, which the IsRunning check below
      // confirms.
      x->Run({"xdotool", "windowfocus", "--sync", *window, "key", "Escape"});
      ASSERT_TRUE(x->WaitUntilNoViewableWindow(kSiteListTitle, seconds(10)));
    }

    const pid_t second = StartClient();
    EXPECT_EQ(WaitForExit(second, seconds(20)), std::optional<int>(0));
    EXPECT_TRUE(WaitForSiteList().has_value()) << Log();
    EXPECT_TRUE(IsRunning(first));
    // The first copy has to be gone before the next round, which prepares the same data folder
    // again and needs its own first start to be the one that takes the lock.
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, seconds(10)), std::optional<int>(0));
  }
}

TEST_F(BinaryTest, TheLanguageFollowsTheLocaleUnlessTheUserChoseOne) {
  // The site list's title is what tells the language: `title` is the one expected under
  // `environment` with `choice` stored.
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    LanguageChoice choice;
    const char* title;
  };
  // LANGUAGE and LC_ALL outrank LANG, so they are emptied to let LANG decide whatever environment
  // the tests run in. French stands for a locale other than Japanese, which gets the English
  // title. The last two cases set the stored choice against the locale, and the choice must win.
  const Case cases[] = {
      {"C locale",
       {"LANGUAGE=", "LC_ALL=", "LANG=C"},
       LanguageChoice::kLocale,
       "Tidewell Client - Sites"},
      {"French locale",
       {"LANGUAGE=", "LC_ALL=", "LANG=fr_FR.UTF-8"},
       LanguageChoice::kLocale,
       "Tidewell Client - Sites"},
      {"Japanese locale",
       {"LANGUAGE=", "LC_ALL=", "LANG=ja_JP.UTF-8"},
       LanguageChoice::kLocale,
       kSiteListTitle},
      {"Japanese chosen in the C locale",
       {"LANGUAGE=", "LC_ALL=", "LANG=C"},
       LanguageChoice::kJapanese,
       kSiteListTitle},
      {"English chosen in the Japanese locale",
       {"LANGUAGE=ja"},
       LanguageChoice::kEnglish,
       "Tidewell Client - Sites"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written in each round, kLocale too, so that the choice of the round before does not carry
    // over. No client is running at this point.
    WriteLanguageChoice(c.choice);
    const pid_t client = StartClient({}, c.environment);
    EXPECT_TRUE(x->WaitForViewableWindow(c.title, seconds(30)).has_value()) << Log();
    kill(client, SIGTERM);
    EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(0));
  }
}

// Lets the same failed fetch (a 404) be stored once by an English and once by a Japanese client
// and compares the bytes of the history. They must be equal, with the notice in Japanese, so that
// the history does not depend on the language of the run.
TEST_F(BinaryTest, ANoticeStoredInEnglishIsTheOneStoredInJapanese) {
  LoopbackHttpServer server;
  server.Serve("/gone.txt", HttpReply(404, "gone"));
  // Position 1 is the second line of the list, after the prepared folder's own site; hence the two
  // Down keys below.
  WriteSite(SiteEntry{"gone", server.host() + "/gone.txt", false, true, false, "", ""}, 1);
  // The site's history, by its name in DataDir.
  const std::string header = "MSGgone.HED";
  const std::string archive = "MSGgone.ARC";
  // The menu letter differs between the languages, so each case brings its own along with its
  // title.
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* title;
    const char* reload;  // the letter of the site menu's first item
  };
  const Case cases[] = {
      {"English", {"LANGUAGE=", "LC_ALL=", "LANG=C.UTF-8"}, "Tidewell Client - Sites", "c"},
      {"Japanese", {"LANGUAGE=", "LC_ALL=", "LANG=ja_JP.UTF-8"}, kSiteListTitle, "l"},
  };
  std::vector<std::string> stored;
  std::string firstStamp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the first run's history the second run has to store the notice itself, and exactly
    // one entry is expected in both rounds.
    std::filesystem::remove(DataDir + header);
    std::filesystem::remove(DataDir + archive);
    const pid_t client = StartClient({}, c.environment);
    const std::optional<std::string> window = x->WaitForViewableWindow(c.title, seconds(30));
    ASSERT_TRUE(window.has_value()) << Log();
    // The site's news by the keyboard: its line, the site menu, its first item.
    x->Run({"xdotool", "windowfocus", "--sync", *window});
    for (const char* key : {"Down", "Down", "space", c.reload}) {
      x->Run({"xdotool", "key", "--clearmodifiers", key});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    // EntryCount is asked only once the header file exists. The loop also ends at the deadline,
    // and the two ASSERTs after it tell which condition was not met.
    while ((!FileExists(DataDir + header) || EntryCount(header) < 1) &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(FileExists(DataDir + header)) << Log();
    ASSERT_EQ(EntryCount(header), 1) << Log();
    // The client is ended before its files are read, so that it cannot write to them in the
    // meantime.
    kill(client, SIGTERM);
    EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(0));
    // The notice's time stamp, the one field that differs from run to run, as the first run's.
    std::string bytes = ReadFileBytes(DataDir + header) + ReadFileBytes(DataDir + archive);
    std::smatch stamp;
    // Finds the first text of the form "2026/12/19 09:30:00" in the header and archive joined
    // together. `stamp` refers into `bytes`, which must stay unchanged until the match has been
    // used.
    ASSERT_TRUE(std::regex_search(bytes, stamp, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")));
    if (stored.empty()) {
      firstStamp = stamp.str();
    } else {
      // Both stamps are 19 characters long, so putting the first run's in place of this one shifts
      // no other byte.
      bytes.replace(static_cast<size_t>(stamp.position()), firstStamp.size(), firstStamp);
    }
    stored.push_back(bytes);
  }
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], stored[1]);
  // Equal bytes alone would also come from two English notices; this makes sure that the stored
  // text is the Japanese one, in the code page of the files.
  EXPECT_NE(stored[0].find(Cp932Encode("エラーが発生しました。")), std::string::npos);
}

// The second process hands its link to the running copy and ends. The dialog, the fetch of the
// feed and the stored site are then checked on the first one.
TEST_F(BinaryTest, AFeedLinkOpensTheSiteDialogFilledInInTheRunningCopy) {
  LoopbackHttpServer site;
  site.Serve("/feed.xml", HttpReply(200,
                                    "<rss version=\"2.0\"><channel><title>Tide news</title>"
                                    "<item><title>a</title></item></channel></rss>"));
  const pid_t first = StartClient();
  ASSERT_TRUE(WaitForSiteList().has_value()) << Log();

  const pid_t second = StartClient({root + "tidewell", "feed://" + site.host() + "/feed.xml"});
  EXPECT_EQ(WaitForExit(second, seconds(20)), std::optional<int>(0));
  const std::optional<std::string> dialog = x->WaitForViewableWindow("ｻｲﾄの追加", seconds(20));
  ASSERT_TRUE(dialog.has_value()) << Log();
  // ＯＫ, at the middle of its place in the dialog (TwipRect(120, 3180, 1335, 375)), below the
  // dialog's pages.
  x->Run({"xdotool", "mousemove", "--window", *dialog, "52", "224", "click", "1"});
  // In pixels that place is 8, 212 and 89 by 25, so its middle is about 52, 224. The dialog's
  // closing shows that the click was accepted.
  ASSERT_TRUE(x->WaitUntilNoViewableWindow("ｻｲﾄの追加", seconds(20))) << Log();
  // One request in all: accepting the dialog must not fetch the feed a second time.
  EXPECT_EQ(site.Hits("/feed.xml"), 1);

  // The site is read back from the data folder after the client has ended, so it was really stored
  // and not just shown.
  kill(first, SIGTERM);
  EXPECT_EQ(WaitForExit(first, seconds(10)), std::optional<int>(0));
  SiteEntry added;
  ASSERT_EQ(ReadSite(added, 1), 0);
  EXPECT_EQ(added.address, site.host() + "/feed.xml");
  EXPECT_EQ(added.name, "Tide news");
}

// The result of connecting to a local socket, as `uid` (0: as this process): 0, or the errno.
int ConnectAs(const std::string& path, uid_t uid) {
  // The user is changed in a child process, because the test itself could not get its rights back
  // afterwards. The child reports through its exit status, which has room for the errno values
  // expected here.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user id is no longer root's, changing the group would be
    // refused. Status 255 marks a failed switch, apart from the results of connect.
    if (uid != 0 && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0)) _exit(255);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field holds, so that the zero from the initialisation still ends the
    // path.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // process.
    _exit(connected == 0 ? 0 : errno);
  }
  // -1 stands for a child without an exit status in time; it is neither success nor an errno.
  return WaitForExit(child, seconds(10)).value_or(-1);
}

TEST_F(BinaryTest, AnotherUserCannotReachTheRunningCopysSocket) {
  // Only root may switch to another user id in ConnectAs.
  if (geteuid() != 0) GTEST_SKIP() << "a second user is needed: run as root";
  const pid_t client = StartClient();
  ASSERT_TRUE(WaitForSiteList().has_value()) << Log();
  std::string socketPath;
  for (const auto& entry : std::filesystem::directory_iterator(root + "runtime")) {
    if (entry.is_socket()) socketPath = entry.path().string();
  }
  ASSERT_FALSE(socketPath.empty());
  // The socket's own rights, not only its folder's, keep every other user out.
  std::filesystem::permissions(root + "runtime", std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  constexpr uid_t kNobody = 65534;
  // Masks out the owner's bits: no right of any kind may be left for the group or for others.
  EXPECT_EQ(std::filesystem::status(socketPath).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  // With the folder now open to passing through, EACCES can come from the socket itself.
  EXPECT_EQ(ConnectAs(socketPath, kNobody), EACCES);
  // The same path without a change of user: it shows that the socket is being listened on, so the
  // refusal above is about the user.
  EXPECT_EQ(ConnectAs(socketPath, 0), 0) << "the running copy's own user reaches it";
  EXPECT_TRUE(IsRunning(client));
}

TEST_F(BinaryTest, TheLockOfACopyThatDiedIsTakenOver) {
  const pid_t dead = StartClient();
  ASSERT_TRUE(WaitForSiteList().has_value());
  // SIGKILL leaves the client no chance to tidy up its data folder. The wait makes sure that it is
  // gone before the next one starts.
  kill(dead, SIGKILL);
  ASSERT_TRUE(WaitForExit(dead, seconds(10)).has_value());

  const pid_t next = StartClient();
  EXPECT_TRUE(WaitForSiteList().has_value()) << Log();
  EXPECT_TRUE(IsRunning(next));
}

TEST_F(BinaryTest, AnInstalledCopyMakesItsDataFolderInTheUsersHomeAtItsFirstStart) {
  // Installed copies used to keep their data in "dat" beside /usr/bin/tidewell.
  std::filesystem::create_directories(root + "usr/bin");
  std::filesystem::create_directories(root + "home");
  std::filesystem::copy_file(root + "tidewell", root + "usr/bin/tidewell");
  const ProgramUser user(root + "usr/bin");
  user.Give(root + "home");
  user.Give(root + "runtime");

  // An empty XDG_DATA_HOME counts as unset, so the data must go to .local/share below HOME. The
  // client runs through ProgramUser, which is given the home and runtime folders but not usr/bin.
  const pid_t client = StartClient(user.Command({root + "usr/bin/tidewell"}),
                                   {"HOME=" + root + "home", "XDG_DATA_HOME="});
  // With no data folder yet, the first window to wait for is the options window, not the site
  // list.
  EXPECT_TRUE(x->WaitForViewableWindow(kOptionsTitle, seconds(30)).has_value()) << Log();
  const std::string dataDir = root + "home/.local/share/tidewell/dat/";
  EXPECT_TRUE(FileExists(dataDir + kSiteStoreHeader));
  EXPECT_TRUE(FileExists(dataDir + kOptionStoreHeader));
  EXPECT_TRUE(DirExists(dataDir + "Plugin"));
  EXPECT_FALSE(DirExists(root + "usr/bin/dat"));
  EXPECT_TRUE(IsRunning(client));
}

TEST_F(BinaryTest, OneCopyRunsPerDataFolderNotPerProgram) {
  // One installed program, two users' data homes.
  std::filesystem::create_directories(root + "usr/bin");
  std::filesystem::copy_file(root + "tidewell", root + "usr/bin/tidewell");
  for (const char* home : {"a", "b"}) {
    // Each home is used as an XDG_DATA_HOME, below which the client looks for tidewell/dat/.
    test::PrepareStartableDataFolder(root + home + "/tidewell/dat/", false);
  }
  const ProgramUser user(root + "usr/bin");
  user.Give(root + "a");
  user.Give(root + "b");
  user.Give(root + "runtime");
  const auto startWith = [&](const char* home) {
    return StartClient(user.Command({root + "usr/bin/tidewell"}), {"XDG_DATA_HOME=" + root + home});
  };

  const pid_t a = startWith("a");
  // The lock is waited for rather than a window: both clients have the same title on one display,
  // so the first one's window could pass for the second's.
  ASSERT_TRUE(WaitUntilHeld(root + "a/tidewell/dat/")) << Log();
  const pid_t b = startWith("b");
  ASSERT_TRUE(WaitUntilHeld(root + "b/tidewell/dat/")) << Log();
  // A third start on the first home finds its folder held and ends with status 0, while the copy
  // on the other home goes on undisturbed.
  const pid_t againA = startWith("a");
  EXPECT_EQ(WaitForExit(againA, seconds(20)), std::optional<int>(0));
  EXPECT_TRUE(IsRunning(a));
  EXPECT_TRUE(IsRunning(b));
}

TEST_F(BinaryTest, ToolCheckLeavesAFolderTheClientHoldsUntouchedWhileReadingWorks) {
  StartClient();
  ASSERT_TRUE(WaitForSiteList().has_value()) << Log();
  // Taken once the window is up and compared after the refused check, which may neither add,
  // change nor remove a file there.
  const std::map<std::string, std::string> before = Snapshot(DataDir);

  // In Japanese, the language of the texts this test compares with.
  const ProcessResult check =
      RunProcess({"/usr/bin/env", "LANGUAGE=ja", TDW_TOOL_PATH, "check", DataDir});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, Tr(kDataFolderInUseText, {DataDir}) + "\n");
  EXPECT_EQ(Snapshot(DataDir), before);

  // Listing the sites works while the client holds the folder; the name looked for is that of a
  // site in the prepared data.
  const ProcessResult sites = RunProcess({TDW_TOOL_PATH, "sites", DataDir});
  EXPECT_EQ(sites.exitStatus, 0) << sites.err;
  EXPECT_NE(sites.out.find("たいどうぇるさぽーと"), std::string::npos) << sites.out;
}

TEST_F(BinaryTest, AStartWhileToolCheckHoldsTheFolderSaysSoAndEnds) {
  // A check that waits on its site, and so holds the data folder's lock, until the server goes.
  auto server = std::make_unique<LoopbackHttpServer>();
  // The reply is held back for 60 seconds, far longer than the client below needs to start and be
  // refused.
  server->Serve("/slow.txt", CannedReply{HttpReply(200, ""), seconds(60)});
  WriteSite(SiteEntry{"slow", server->host() + "/slow.txt", false, true, false, "", ""}, 1);
  // RunProcess returns when the tool ends, so it runs on a thread of its own. The first request at
  // the server then shows that the check is under way.
  std::future<ProcessResult> check = std::async(std::launch::async, [] {
    return RunProcess({TDW_TOOL_PATH, "check", DataDir});
  });
  while (server->Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));

  const pid_t client = StartClient();
  const std::optional<std::string> message = x->WaitForViewableWindow("TDW", seconds(20));
  ASSERT_TRUE(message.has_value()) << Log();
  // Zero seconds looks at the display as it is now: the message stands alone, without a site list.
  EXPECT_FALSE(x->WaitForViewableWindow(kSiteListTitle, seconds(0)).has_value());
  x->Run({"xdotool", "windowfocus", "--sync", *message, "key", "Return"});
  // Status 1 sets this apart from a start that finds a running client, which ends with 0.
  EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(1));
  // Taking the server away ends the fetch that the check is waiting on; otherwise check.get()
  // would wait out the delay. Losing its site still leaves the check with status 0.
  server.reset();
  EXPECT_EQ(check.get().exitStatus, 0);
}

TEST_F(BinaryTest, TheCommandLineTakesOnlyHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the beginning of stdout
    std::string err;
  };
  const std::string refused = " (it takes only --help, --version or a feed link)\n";
  // An unknown option is named even after a valid one: "--help -x" complains about -x, while
  // "--help --version" is refused for being two. Each refusal gives status 2 and one line on
  // stderr.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: tidewell [--help | --version]\n", ""},
      {{"--version"}, 0, "Tidewell Client 1.14\n", ""},
      {{"--verbose"}, 2, "", "tidewell: unknown option --verbose" + refused},
      {{"sites.txt"}, 2, "", "tidewell: unknown option sites.txt" + refused},
      {{"--help", "--version"}, 2, "", "tidewell: one option at a time" + refused},
      {{"--help", "-x"}, 2, "", "tidewell: unknown option -x" + refused},
      {{"feed:ftp://tide.example/"},
       2,
       "",
       "tidewell: feed:ftp://tide.example/ is no feed link of a web address\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> argv = {root + "tidewell"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult result = RunProcess(argv);  // no display: none is needed
    EXPECT_EQ(result.exitStatus, c.status);
    // Stdout is compared over the length of the expected beginning, since the help goes on after
    // its first line; stderr must match as a whole.
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_NE(RunProcess({root + "tidewell", "--help"}).out.find("Data folder:    " + DataDir),
            std::string::npos);
  // A lock file would show that one of these runs had opened the data folder as a client does.
  EXPECT_FALSE(FileExists(DataDir + kDataFolderLockFile)) << "a command line touched the data";
}

}  // namespace
}  // namespace tdw::test
