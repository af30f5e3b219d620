// The proxy a site check goes through: the options' own, or with the proxy option off the
// environment's http_proxy, https_proxy and no_proxy as libcurl reads them, with a real tinyproxy;
// and that the options dialog's text of the proxy in use says the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/proxy_in_use.h"
#include "client/site_check.h"
#include "core/globals.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/tinyproxy_process.h"

namespace tdw::test {
namespace {

class SystemProxyTest : public AppStateTest {
 protected:
  // Checks the one site and tells whether its request came through tinyproxy.
  bool CameThroughTinyproxy(const std::string& address, bool noProxy) {
    CheckList list(1);
    list[0].address = address;
    list[0].noProxy = noProxy;
    ResultList results;
    // The cases of one test share the server, whose list of requests keeps growing, so the check
    // below works on the difference.
    const size_t before = server.Requests().size();
    EXPECT_TRUE(CheckSites(list, results));
    EXPECT_EQ(list[0].outcome, FetchOutcome::kDocument);
    const std::vector<RecordedRequest> requests = server.Requests();
    // Unless exactly one request came, back() proves nothing: with none it would show an earlier
    // case's request, or read an empty list in the first case.
    if (requests.size() != before + 1) {
      ADD_FAILURE() << "the site was asked " << requests.size() - before << " times";
      return false;
    }
    // A proxy adds a Via header to the requests it passes on, so what the server received is
    // enough to tell the two routes apart.
    return requests.back().headers.find("Via: ") != std::string::npos;
  }
  static std::string ProxyUrl(const std::string& host, uint16_t port) {
    return "http://" + host + ":" + std::to_string(port);
  }

  LoopbackHttpServer server;
  TinyproxyProcess tinyproxy;
};

TEST_F(SystemProxyTest, WithTheProxyOptionOffTheEnvironmentDecides) {
  server.Serve("/a.txt", HttpReply(200, "Subject:a\r\n\r\nbody\r\n"));
  LoopbackHttpServer unused(0);  // a proxy that must never be asked
  const std::string viaTinyproxy = ProxyUrl(tinyproxy.host(), tinyproxy.port());
  // The last row turns the roles round: the environment names the unused proxy and exempts the
  // server, so a Via header can only come from the option's own proxy.
  const struct {
    const char* name;
    bool useProxy;
    std::string httpProxy;
    std::string noProxy;
    bool siteNoProxy;
    bool through;
  } cases[] = {
      {"http_proxy", false, viaTinyproxy, "", false, true},
      {"http_proxy, the site passed by no_proxy", false, viaTinyproxy, "x.example," + server.host(),
       false, false},
      {"no_proxy for every host", false, viaTinyproxy, "*", false, false},
      {"http_proxy, the site marked to go without a proxy", false, viaTinyproxy, "", true, false},
      {"no variable", false, "", "", false, false},
      {"the option's own proxy, whatever the environment says", true,
       ProxyUrl(unused.host(), unused.port()), server.host(), false, true},
  };
  // Filled in for every case, so the rows with useProxy off also show that a stored proxy address
  // is ignored then.
  Options.proxyAddress = tinyproxy.host();
  Options.proxyPort = std::to_string(tinyproxy.port());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment variables;
    // An empty text in the table stands for a variable that is not set at all. Both variables are
    // given in each round.
    variables.Set("http_proxy", c.httpProxy.empty() ? std::nullopt : std::optional(c.httpProxy));
    variables.Set("no_proxy", c.noProxy.empty() ? std::nullopt : std::optional(c.noProxy));
    Options.useProxy = c.useProxy;
    EXPECT_EQ(CameThroughTinyproxy(server.host() + "/a.txt", c.siteNoProxy), c.through);
  }
  // Only the last case names this proxy, and there the option has to win over the environment.
  EXPECT_TRUE(unused.Requests().empty());
}

// The options dialog's text of the proxy in use reads the variables as libcurl does.
TEST_F(SystemProxyTest, TheOptionsDialogSaysWhatTheCheckDoes) {
  server.Serve("/a.txt", HttpReply(200, "Subject:a\r\n\r\nbody\r\n"));
  const std::string proxy = ProxyUrl(tinyproxy.host(), tinyproxy.port());
  const std::string direct = "使用中のﾌﾟﾛｷｼ: なし（直接接続）";
  // libcurl reads http_proxy in lower case only, so HTTP_PROXY alone leaves the connection direct,
  // while ALL_PROXY and NO_PROXY count in capitals too. An empty variable gives way to the next
  // one: with http_proxy empty, all_proxy is used, and with no_proxy empty, the * in NO_PROXY
  // still exempts every host.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::string>> variables;
    bool through;
    std::string text;
  } cases[] = {
      {"http_proxy",
       {{"http_proxy", proxy}},
       true,
       "使用中のﾌﾟﾛｷｼ: http は " + proxy + "（http_proxy）、https は直接接続"},
      {"HTTP_PROXY", {{"HTTP_PROXY", proxy}}, false, direct},
      {"ALL_PROXY", {{"ALL_PROXY", proxy}}, true, "使用中のﾌﾟﾛｷｼ: " + proxy + "（ALL_PROXY）"},
      {"http_proxy empty, all_proxy",
       {{"http_proxy", ""}, {"all_proxy", proxy}},
       true,
       "使用中のﾌﾟﾛｷｼ: " + proxy + "（all_proxy）"},
      {"NO_PROXY", {{"http_proxy", proxy}, {"NO_PROXY", "*"}}, false, direct},
      {"no_proxy empty, NO_PROXY",
       {{"http_proxy", proxy}, {"no_proxy", ""}, {"NO_PROXY", "*"}},
       false,
       direct},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment variables;
    // Unset before the case's own variables are applied, so only the row that lists HTTP_PROXY
    // runs with it.
    variables.Set("HTTP_PROXY", std::nullopt);
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    // The real route and the dialog's text are checked under the same variables, so a change to
    // one reading alone makes a case fail.
    EXPECT_EQ(CameThroughTinyproxy(server.host() + "/a.txt", false), c.through);
    EXPECT_EQ(ProxyInUseText(false, "", ""), c.text);
  }
}

TEST_F(SystemProxyTest, AnHttpsSiteTunnelsThroughHttpsProxy) {
  LoopbackHttpServer standIn(0);  // records the tunnel asked for, and refuses it
  ScopedEnvironment variables;
  // The two variables name different proxies, so a request arriving at standIn shows that the
  // https address picked https_proxy.
  variables.Set("https_proxy", ProxyUrl(standIn.host(), standIn.port()));
  variables.Set("http_proxy", ProxyUrl(tinyproxy.host(), tinyproxy.port()));
  CheckList list(1);
  list[0].address = "https://secure.example/feed.xml";
  ResultList results;
  // Without a tunnel there is no document and the check fails, but the request line has been
  // recorded by then.
  EXPECT_FALSE(CheckSites(list, results));
  ASSERT_EQ(standIn.Requests().size(), 1u);
  // A search from the end limited to position 0 matches only at the start of the line. The space
  // after 443 makes sure the port ends there.
  EXPECT_EQ(standIn.Requests()[0].requestLine.rfind("CONNECT secure.example:443 ", 0), 0u)
      << standIn.Requests()[0].requestLine;
}

}  // namespace
}  // namespace tdw::test
