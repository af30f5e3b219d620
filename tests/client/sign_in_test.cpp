// Sign-ins as the site check sends them, to real loopback servers that ask for basic or digest
// authentication and to a real tinyproxy that asks for its own (BasicAuth); and how they are kept:
// user names in the data folder's file, passwords in a real secret service on a private session
// bus, or in memory alone when no service runs.
#include "client/sign_ins.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "client/site_check.h"
#include "core/globals.h"
#include "core/messages.h"
#include "net/web_address.h"
#include "secrets/secret_store.h"
#include "storage/store_file.h"
#include "support/app_state_test.h"
#include "support/error_of.h"
#include "support/loopback_http_server.h"
#include "support/private_session_bus.h"
#include "support/tinyproxy_process.h"

namespace tdw::test {
namespace {

// A minimal popup information document: one header line, a blank line and a body. The tests
// recognise its arrival by the subject "signed in".
constexpr const char* kPosting = "Subject:signed in\r\n\r\nbody\r\n";
// The message expected when no secret service runs. It says that passwords are not written to a
// file, are remembered for this run and will be asked for again at the next start.
constexpr const char* kNoServiceText =
    "パスワードを保管するシークレットサービスが動いていません。パスワードはファイルには保存せず、"
    "この起動の間だけ覚えておきます。次の起動時にもう一度お尋ねします。";

class SignInTest : public AppStateTest {
 protected:
  // Checks the one address; its row afterwards.
  CheckEntry CheckOne(const std::string& address) {
    CheckList list(1);
    list[0].address = address;
    ResultList results;
    CheckSites(list, results);
    // Kept in the fixture so that a test can look at the records after the call; the row itself is
    // returned as a copy.
    last = results;
    return list[0];
  }
  static std::string OriginOf(const std::string& address) {
    // The parse result is dereferenced unchecked, so the address passed in must be one that
    // ParseWebAddress accepts.
    return ParseWebAddress(address)->Origin();
  }
  ResultList last;
};

TEST_F(SignInTest, BasicAndDigestSignInsArriveAndAWrongPasswordIsNamed) {
  LoopbackHttpServer site;
  site.Serve("/basic.xml", HttpReply(200, kPosting));
  site.Serve("/digest.xml", HttpReply(200, kPosting));
  site.RequireSignIn("/basic.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  site.RequireSignIn("/digest.xml", {SignInScheme::kDigest, "ed", "s3cret"});
  const std::string origin = OriginOf(site.host() + "/");
  const struct {
    const char* name;
    const char* path;
    const char* password;
    bool arrives;
  } cases[] = {
      {"basic", "basic.xml", "s3cret", true},
      {"basic, wrong password", "basic.xml", "secret", false},
      {"digest", "digest.xml", "s3cret", true},
      {"digest, wrong password", "digest.xml", "s3cr3t", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written straight into the map under "site " plus the origin, replacing the password of the
    // case before. KeepSignIn is bypassed, so neither the file nor a secret service plays a part
    // here.
    SignIns["site " + origin] = {"ed", c.password};
    const std::string address = site.host() + "/" + c.path;
    const CheckEntry row = CheckOne(address);
    if (c.arrives) {
      EXPECT_EQ(row.outcome, FetchOutcome::kDocument);
      ASSERT_EQ(last.size(), 1u);
      EXPECT_EQ(last[0].Subject, "signed in");
    } else {
      // A refused sign-in is a failure of the row with a text of its own, unlike a 401 met without
      // any sign-in, which becomes a notice record.
      EXPECT_EQ(row.outcome, FetchOutcome::kSignInRefused);
      EXPECT_EQ(row.problem, address +
                                 "のサインインが受け付けられませんでした。ユーザー名とパスワードを"
                                 "確かめてください。");
      EXPECT_TRUE(last.empty()) << "no notice record for the history";
    }
  }
  // Each path was checked twice, once with the right password and once with a wrong one. A count
  // of 1 shows that Hits leaves out requests the server turned away for their sign-in.
  EXPECT_EQ(site.Hits("/basic.xml"), 1);
  EXPECT_EQ(site.Hits("/digest.xml"), 1);
  for (const RecordedRequest& request : site.Requests()) {
    // Basic carries the password in Base64, so the plain text would not show in its headers
    // either; the search matters for the digest requests.
    EXPECT_EQ(request.headers.find("s3cret"), std::string::npos) << "digest sends no password";
  }
}

TEST_F(SignInTest, ASiteWithoutASignInStillGetsTheNoticeOfA401) {
  LoopbackHttpServer site;
  site.RequireSignIn("/feed.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  // SignIns has no entry for this origin, so the 401 is treated like any other error status and
  // gives one record.
  const CheckEntry row = CheckOne(site.host() + "/feed.xml");
  EXPECT_EQ(row.outcome, FetchOutcome::kStatusNotice);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].Subject, "Error Code: 401");
}

TEST_F(SignInTest, TheSignInGoesToItsOwnOriginAloneNeverAfterARedirectElsewhere) {
  LoopbackHttpServer site;
  LoopbackHttpServer elsewhere;  // another host on the same port
  elsewhere.Serve("/feed.xml", HttpReply(200, kPosting));
  site.Serve("/moved.xml",
             HttpReply(302, "", {"Location: http://" + elsewhere.host() + "/feed.xml"}));
  site.RequireSignIn("/moved.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  SignIns["site " + OriginOf(site.host() + "/")] = {"ed", "s3cret"};
  EXPECT_EQ(CheckOne(site.host() + "/moved.xml").outcome, FetchOutcome::kDocument);
  ASSERT_EQ(elsewhere.Requests().size(), 1u);
  // Looks for the header name and not the password, so credentials in whatever encoding would be
  // found.
  EXPECT_EQ(elsewhere.Requests()[0].headers.find("Authorization"), std::string::npos);
  EXPECT_EQ(site.Hits("/moved.xml"), 1) << "signed in before it redirected";
}

TEST_F(SignInTest, TheSignInGoesAlongARedirectWithinItsOwnOrigin) {
  LoopbackHttpServer site;
  site.Serve("/old.xml", HttpReply(301, "", {"Location: /feed.xml"}));
  site.Serve("/feed.xml", HttpReply(200, kPosting));
  // Both addresses demand the sign-in, so the document can arrive only if the credentials are sent
  // again after the redirect.
  site.RequireSignIn("/old.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  site.RequireSignIn("/feed.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  SignIns["site " + OriginOf(site.host() + "/")] = {"ed", "s3cret"};
  EXPECT_EQ(CheckOne(site.host() + "/old.xml").outcome, FetchOutcome::kDocument);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].Subject, "signed in");
  for (const RecordedRequest& request : site.Requests()) {
    // User information in an address has the form "user:password@"; finding "ed:" in a request
    // target would mean the sign-in had been written into it.
    EXPECT_EQ(request.target.find("ed:"), std::string::npos)
        << "the sign-in is no part of the address";
  }
}

TEST_F(SignInTest, TheProxysOwnSignInWithTinyproxysBasicAuth) {
  LoopbackHttpServer site;
  site.Serve("/feed.xml", HttpReply(200, kPosting));
  TinyproxyProcess proxy("proxyuser", "pr0xy-pass");
  // Set after the proxy has started, because its host and port are taken from the running process.
  Options.useProxy = true;
  Options.proxyAddress = proxy.host();
  Options.proxyPort = std::to_string(proxy.port());
  const struct {
    const char* name;
    SignIn signIn;
    FetchOutcome outcome;
  } cases[] = {
      {"right", {"proxyuser", "pr0xy-pass"}, FetchOutcome::kDocument},
      {"wrong password", {"proxyuser", "proxy"}, FetchOutcome::kSignInRefused},
      {"none", {}, FetchOutcome::kSignInRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the wrong password of the second case would still be there for the third, which
    // is meant to run with no sign-in at all.
    SignIns.clear();
    // An empty SignIn is not Given() and gets no entry. The key is "proxy " plus the target named
    // by the proxy options set above.
    if (c.signIn.Given()) SignIns["proxy " + NamedProxyTarget()] = c.signIn;
    const CheckEntry row = CheckOne(site.host() + "/feed.xml");
    EXPECT_EQ(row.outcome, c.outcome);
    if (c.outcome == FetchOutcome::kSignInRefused) {
      // rfind with position 0 tests for a prefix: the text must begin with the address and go on
      // to name the proxy, while its ending may differ between the cases.
      EXPECT_EQ(row.problem.rfind(site.host() + "/feed.xmlを受信できません。プロキシが", 0), 0u)
          << row.problem;
    }
  }
  // One hit for three checks: the two refused cases ended at the proxy and did not reach the site.
  EXPECT_EQ(site.Hits("/feed.xml"), 1);
}

TEST_F(SignInTest, KeptInTheSecretServiceAndTheFileHoldsNoPassword) {
  // The argument decides whether a secret service runs on the private bus: true here, false in the
  // test without a service.
  const PrivateSessionBus bus(true);
  const std::string origin = "https://tide.example:443";
  KeepSignIn(SignInKind::kSite, origin, {"ed", "s3cret"});
  // The tab in the user name is deliberate. Fields in the file are separated by tabs, so it has to
  // be escaped, and the expected line below shows it as %09.
  KeepSignIn(SignInKind::kProxy, "proxy.example:3128", {"al\tice", "pr0xy"});
  const std::string file = ReadFileBytes(DataDir + kSignInFileName);
  // The proxy line comes first although the site was kept first, so the file does not follow the
  // order of the calls.
  EXPECT_EQ(file, "TDWSIGNIN 1\nproxy\tproxy.example:3128\tal%09ice\nsite\t" + origin + "\ted\n");
  std::string secret;
  ASSERT_EQ(LookUpSecret({"site", origin, "ed"}, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "s3cret");

  // Emptying the map forces LoadSignIns to rebuild both entries from the file and the service.
  SignIns.clear();
  LoadSignIns();  // a new start: no question, the service has every password
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, origin), (SignIn{"ed", "s3cret"}));
  EXPECT_EQ(KeptSignIn(SignInKind::kProxy, "proxy.example:3128"), (SignIn{"al\tice", "pr0xy"}));

  // Keeping an empty sign-in removes the entry. The three checks below look for it in the service,
  // in the file and in memory.
  KeepSignIn(SignInKind::kSite, origin, {});
  EXPECT_EQ(LookUpSecret({"site", origin, "ed"}, secret), SecretOutcome::kNotFound);
  EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName).find("site\t"), std::string::npos);
  EXPECT_FALSE(KeptSignIn(SignInKind::kSite, origin).Given());
}

TEST_F(SignInTest, APasswordAskedAtStartIsKeptByAServiceThatRunsWithoutIt) {
  const PrivateSessionBus bus(true);
  // Kept while no secret service ran: the file names the sign-in, the service has no password.
  WriteFile(std::string("dat/") + kSignInFileName,
            "TDWSIGNIN 1\nsite\thttp://tide.example:8080\ted\n");
  // Exactly one answer is scripted, for the one password the service lacks. Loading must also
  // store that answer in the service, as the lookup below confirms.
  platform.passwordAnswers = {"s3cret"};
  LoadSignIns();
  EXPECT_EQ(platform.passwordPrompts.size(), 1u);
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, "http://tide.example:8080"), (SignIn{"ed", "s3cret"}));
  std::string secret;
  ASSERT_EQ(LookUpSecret({"site", "http://tide.example:8080", "ed"}, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "s3cret");

  LoadSignIns();  // the next start asks nothing
  // Still the one prompt from the first load, since the password now comes from the service.
  EXPECT_EQ(platform.passwordPrompts.size(), 1u);
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, "http://tide.example:8080"), (SignIn{"ed", "s3cret"}));
}

TEST_F(SignInTest, ASignInWhoseFileCannotBeWrittenIsNotKept) {
  const PrivateSessionBus bus(true);
  const std::string origin = "https://tide.example:443";
  KeepSignIn(SignInKind::kSite, origin, {"ed", "s3cret"});
  const std::string before = ReadFileBytes(DataDir + kSignInFileName);
  const struct {
    const char* name;
    SignIn signIn;
    const char* target;
    SignIn kept;  // what the program holds afterwards: what it held before
  } cases[] = {
      {"a changed sign-in", {"al", "other"}, "https://tide.example:443", {"ed", "s3cret"}},
      {"a removed sign-in", {}, "https://tide.example:443", {"ed", "s3cret"}},
      {"a new sign-in", {"al", "new"}, "http://new.example:80", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the first write fail as if the disk were full, which strikes while the sign-in file is
    // being written.
    InjectFileFault(FileOp::kWrite, 1, ENOSPC);
    const AppError failure = ErrorOf([&] { KeepSignIn(SignInKind::kSite, c.target, c.signIn); });
    // Cleared before anything is checked, so the fault cannot reach the file work that follows or
    // the next case.
    ClearFileFault();
    EXPECT_EQ(failure.text, DataDir + kSignInFileName + "への書き込み時にエラーが発生しました。");
    const SignIn kept = KeptSignIn(SignInKind::kSite, c.target);
    EXPECT_EQ(kept.user, c.kept.user);
    EXPECT_EQ(kept.password, c.kept.password);
    EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName), before);
  }
  std::string secret;
  // The service must be as unchanged as the file: the old password is still there, although the
  // first two cases tried to replace and remove it, and the new site's user has none.
  ASSERT_EQ(LookUpSecret({"site", origin, "ed"}, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "s3cret");
  EXPECT_EQ(LookUpSecret({"site", "http://new.example:80", "al"}, secret),
            SecretOutcome::kNotFound);
}

TEST_F(SignInTest, WithoutASecretServiceAPasswordLivesForTheRunAndIsAskedAtTheNextStart) {
  const PrivateSessionBus bus(false);
  const std::string origin = "http://tide.example:8080";
  // Expected once for two KeepSignIn calls, because the message is shown once per run.
  platform.ExpectMessage(kNoServiceText, MessageStyle::kExclamation);
  KeepSignIn(SignInKind::kSite, origin, {"ed", "s3cret"});
  KeepSignIn(SignInKind::kSite, "http://other.example:80", {"al", "two"});  // told once a run
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, origin), (SignIn{"ed", "s3cret"}));
  EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName).find("s3cret"), std::string::npos);

  // Stands in for a restart: the passwords held in memory are gone, and DataDir has to be set
  // again before the file can be found.
  ResetGlobals();  // the next start
  DataDir = root + "dat/";
  platform.ExpectMessage(kNoServiceText, MessageStyle::kExclamation);
  // Answers are used in the order of the prompts, and other.example is asked before tide.example.
  // So "al" receives "s3cret" in place of the earlier "two", and the nullopt cancels the prompt
  // for "ed".
  platform.passwordAnswers = {"s3cret", std::nullopt};
  LoadSignIns();
  EXPECT_EQ(platform.passwordPrompts,
            (std::vector<std::string>{
                "サイト http://other.example:80 のユーザー al のパスワードを入力してください。",
                "サイト " + origin + " のユーザー ed のパスワードを入力してください。"}));
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, "http://other.example:80"), (SignIn{"al", "s3cret"}));
  // Cancelling keeps the user name with an empty password, so the sign-in itself is not lost.
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, origin), (SignIn{"ed", ""})) << "cancelled";
}

}  // namespace
}  // namespace tdw::test
