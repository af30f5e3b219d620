// A proxy's address split from the sign-in written into it, and the variables libcurl takes the
// environment's proxy from.
#include "net/proxy_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scoped_environment.h"

namespace tdw::test {
namespace {

TEST(SplitProxyAddress, TheSignInLeavesTheAddressWhateverItHolds) {
  struct Case {
    const char* text;
    const char* address;
    SignIn signIn;
  } cases[] = {
      {"proxy.example", "proxy.example", {}},
      {"http://proxy.example:3128", "http://proxy.example:3128", {}},
      {"ed:pw@proxy.example", "proxy.example", {"ed", "pw"}},
      {"http://ed:pw@proxy.example:3128/", "http://proxy.example:3128/", {"ed", "pw"}},
      {"socks5h://ed@proxy.example", "socks5h://proxy.example", {"ed", ""}},
      {"http://ed:@proxy.example", "http://proxy.example", {"ed", ""}},
      {"http://:pw@proxy.example", "http://proxy.example", {"", "pw"}},
      // A password written with "/", "@" or ":" unescaped: nothing of it stays in the address.
      {"http://ed:p/w@rd:x@proxy.example", "http://proxy.example", {"ed", "p/w@rd:x"}},
      {"http://ed%40corp:p%3Aw%25@proxy.example", "http://proxy.example", {"ed@corp", "p:w%"}},
      {"@proxy.example", "proxy.example", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProxyAddress split = SplitProxyAddress(c.text);
    EXPECT_EQ(split.address, c.address);
    EXPECT_EQ(split.signIn, c.signIn);
  }
}

TEST(EnvironmentProxy, ReadsTheVariablesInLibcurlsOrder) {
  const char* const kAll[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                              "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> set;
    const char* http;   // the variable an http request takes its proxy from; null for none
    const char* https;  // and an https one
    const char* noProxy;
  } cases[] = {
      {"none", {}, nullptr, nullptr, nullptr},
      {"http_proxy alone", {{"http_proxy", "a"}}, "http_proxy", nullptr, nullptr},
      {"HTTP_PROXY is never read", {{"HTTP_PROXY", "a"}}, nullptr, nullptr, nullptr},
      {"https_proxy before HTTPS_PROXY",
       {{"HTTPS_PROXY", "b"}, {"https_proxy", "a"}},
       nullptr,
       "https_proxy",
       nullptr},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", "b"}}, nullptr, "HTTPS_PROXY", nullptr},
      {"all_proxy for both", {{"all_proxy", "a"}}, "all_proxy", "all_proxy", nullptr},
      {"ALL_PROXY after all_proxy",
       {{"ALL_PROXY", "b"}, {"all_proxy", "a"}},
       "all_proxy",
       "all_proxy",
       nullptr},
      {"a scheme's own before all_proxy",
       {{"ALL_PROXY", "b"}, {"http_proxy", "a"}},
       "http_proxy",
       "ALL_PROXY",
       nullptr},
      {"an empty variable counts as unset",
       {{"http_proxy", ""}, {"all_proxy", "a"}, {"no_proxy", ""}, {"NO_PROXY", "*"}},
       "all_proxy",
       "all_proxy",
       "NO_PROXY"},
      {"no_proxy before NO_PROXY",
       {{"NO_PROXY", "b"}, {"no_proxy", "a"}},
       nullptr,
       nullptr,
       "no_proxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    for (const char* name : kAll) environment.Set(name, std::nullopt);
    for (const auto& [name, value] : c.set) environment.Set(name, std::string(value));
    const auto nameOf = [](const std::optional<ProxyVariable>& variable) {
      return variable ? variable->name : std::string("(none)");
    };
    EXPECT_EQ(nameOf(EnvironmentProxy(false)), c.http ? c.http : "(none)");
    EXPECT_EQ(nameOf(EnvironmentProxy(true)), c.https ? c.https : "(none)");
    EXPECT_EQ(nameOf(EnvironmentNoProxy()), c.noProxy ? c.noProxy : "(none)");
  }
}

}  // namespace
}  // namespace tdw::test
