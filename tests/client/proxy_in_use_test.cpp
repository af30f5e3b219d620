// What the options dialog says of the proxy in use: the named one, the environment's without the
// user and password its variables may hold, or none. That it says what a real check does:
// system_proxy_test.cpp.
#include "client/proxy_in_use.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/app_state_test.h"
#include "support/scoped_environment.h"

namespace tdw::test {
namespace {

using Variables = std::vector<std::pair<const char*, std::string>>;

class ProxyInUseTextTest : public AppStateTest {};  // no proxy variable is set

constexpr const char* kDirect = "使用中のﾌﾟﾛｷｼ: なし（直接接続）";
constexpr const char* kIncomplete = "使用中のﾌﾟﾛｷｼ: ｱﾄﾞﾚｽとﾎﾟｰﾄ番号を入力してください";

TEST_F(ProxyInUseTextTest, TellsTheNamedProxyTheEnvironmentsOrNone) {
  const Variables proxies = {{"http_proxy", "http://ed:s3cret@proxy.example:3128"},
                             {"https_proxy", "http://ed:s3cret@proxy.example:3128"}};
  struct Case {
    const char* name;
    bool useProxy;
    const char* address;
    const char* port;
    Variables variables;
    const char* text;
  } cases[] = {
      {"named", true, " proxy.example ", " 8080", proxies, "使用中のﾌﾟﾛｷｼ: proxy.example:8080"},
      {"named, a sign-in in its address",
       true,
       "ed:s3cret@proxy.example",
       "8080",
       {},
       "使用中のﾌﾟﾛｷｼ: proxy.example:8080"},
      {"named without address", true, " ", "8080", proxies, kIncomplete},
      {"named without port", true, "proxy.example", "", proxies, kIncomplete},
      {"named, no port number", true, "proxy.example", "999999", proxies, kIncomplete},
      {"no variable", false, "proxy.example", "8080", {}, kDirect},
      {"one proxy for both, its sign-in left out", false, "", "", proxies,
       "使用中のﾌﾟﾛｷｼ: http://proxy.example:3128（http_proxy, https_proxy）"},
      {"all_proxy",
       false,
       "",
       "",
       {{"all_proxy", "proxy.example:1080"}},
       "使用中のﾌﾟﾛｷｼ: proxy.example:1080（all_proxy）"},
      {"http only",
       false,
       "",
       "",
       {{"http_proxy", "http://a.example:3128"}},
       "使用中のﾌﾟﾛｷｼ: http は http://a.example:3128（http_proxy）、https は直接接続"},
      {"HTTP_PROXY is not read", false, "", "", {{"HTTP_PROXY", "http://a.example:3128"}}, kDirect},
      {"https only",
       false,
       "",
       "",
       {{"HTTPS_PROXY", "http://b.example:3128"}},
       "使用中のﾌﾟﾛｷｼ: https は http://b.example:3128（HTTPS_PROXY）、http は直接接続"},
      {"each its own",
       false,
       "",
       "",
       {{"http_proxy", "http://a.example:3128"}, {"https_proxy", "http://u:p@b.example:3129"}},
       "使用中のﾌﾟﾛｷｼ: http は http://a.example:3128（http_proxy）、https は "
       "http://b.example:3129（https_proxy）"},
      {"hosts past it",
       false,
       "",
       "",
       {{"all_proxy", "http://a.example:3128"}, {"NO_PROXY", "localhost,, .corp.example 10.0.0.1"}},
       "使用中のﾌﾟﾛｷｼ: http://a.example:3128（all_proxy）\n"
       "直接接続: localhost, .corp.example, 10.0.0.1（NO_PROXY）"},
      {"no_proxy for every host",
       false,
       "",
       "",
       {{"http_proxy", "http://a.example:3128"}, {"no_proxy", "*"}},
       kDirect},
      {"no_proxy without a proxy", false, "", "", {{"no_proxy", "localhost"}}, kDirect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment variables;
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    const std::string text = ProxyInUseText(c.useProxy, c.address, c.port);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
  }
}

}  // namespace
}  // namespace tdw::test
