// Web addresses through libcurl's URL parser: the forms a user pastes, the form requested, the
// origin a sign-in belongs to and the comparison of two addresses.
#include "net/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace tdw {
namespace {

TEST(ParseWebAddress, ReadsTheFormsAUserPastes) {
  struct Case {
    const char* text;
    const char* url;
    const char* origin;
    long port;
  } cases[] = {
      {"tide.example/feed.xml", "http://tide.example/feed.xml", "http://tide.example:80", 0},
      {"HTTP://Tide.Example/a/../feed.xml?x=1#top", "http://Tide.Example/feed.xml?x=1",
       "http://tide.example:80", 0},
      {"https://tide.example", "https://tide.example/", "https://tide.example:443", 0},
      {"tide.example:8080/feed.xml", "http://tide.example:8080/feed.xml",
       "http://tide.example:8080", 8080},
      {"https://tide.example:8443/f", "https://tide.example:8443/f", "https://tide.example:8443",
       8443},
      {"tide.example:80/x", "http://tide.example:80/x", "http://tide.example:80", 80},
      {"[::1]:8080/feed.xml", "http://[::1]:8080/feed.xml", "http://[::1]:8080", 8080},
      {"https://[::1]/feed.xml", "https://[::1]/feed.xml", "https://[::1]:443", 0},
      {"http://127.0.0.1/", "http://127.0.0.1/", "http://127.0.0.1:80", 0},
      {"日本語.jp/フィード 1.xml", "http://xn--wgv71a119e.jp/%83t%83B%81[%83h%201.xml",
       "http://xn--wgv71a119e.jp:80", 0},
      {"bücher.example/", "http://xn--bcher-kva.example/", "http://xn--bcher-kva.example:80", 0},
      {" tide.example/a%7eb ", "http://tide.example/a%7eb", "http://tide.example:80", 0},
      {"tide.example:/x", "http://tide.example/x", "http://tide.example:80", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<WebAddress> address = ParseWebAddress(c.text);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->Url(), c.url);
    EXPECT_EQ(address->Origin(), c.origin);
    EXPECT_EQ(address->port, c.port);
    EXPECT_TRUE(address->user.empty());
  }
}

TEST(ParseWebAddress, KeepsAUserAndPasswordApartFromTheAddressRequested) {
  const std::optional<WebAddress> address = ParseWebAddress("https://ed:pa%40ss@tide.example/f");
  ASSERT_TRUE(address.has_value());
  EXPECT_EQ(address->user, "ed");
  EXPECT_EQ(address->password, "pa@ss");
  EXPECT_EQ(address->Url(), "https://tide.example/f");
}

TEST(ParseWebAddress, RefusesWhatNamesNoWebDocument) {
  for (const char* text : {"", "/feed.xml", "http:///feed.xml", "https://", "ftp://tide.example/",
                           "javascript:alert(1)", "tide.example:99999/", "tide.example:0/",
                           "tide.example:80x/", "ti de.example/", "[::1/feed.xml"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseWebAddress(text).has_value());
  }
  EXPECT_TRUE(NamesNoHost("/feed.xml"));
  EXPECT_TRUE(NamesNoHost("https:///"));
  EXPECT_FALSE(NamesNoHost("ti de.example/"));
}

TEST(FaultOfWebAddress, SaysWhyATextIsNoWebAddress) {
  const struct {
    const char* text;
    WebAddressFault fault;
  } cases[] = {
      {"tide.example/feed.xml", WebAddressFault::kNone},
      {"HTTPS://[::1]:8443/f", WebAddressFault::kNone},
      {"tide.example:/x", WebAddressFault::kNone},
      {"ed:pw@tide.example/x", WebAddressFault::kNone},
      {"ftp://tide.example/x", WebAddressFault::kScheme},
      {"file:///etc/passwd", WebAddressFault::kScheme},
      {"javascript:alert(1)/", WebAddressFault::kScheme},
      {"about:blank", WebAddressFault::kScheme},
      {"/", WebAddressFault::kNoHost},
      {"https://", WebAddressFault::kNoHost},
      {"https:///feed.xml", WebAddressFault::kNoHost},
      {"tide.example:0/", WebAddressFault::kPort},
      {"tide.example:99999/", WebAddressFault::kPort},
      {"tide.example:80x/", WebAddressFault::kPort},
      {"ed:pw@tide.example:99999/", WebAddressFault::kPort},
      {"https://tide.example:65536/", WebAddressFault::kPort},
      {"ti de.example/x", WebAddressFault::kHost},
      {"[::1/x", WebAddressFault::kHost},
      {"[::g]/x", WebAddressFault::kHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FaultOfWebAddress(c.text), c.fault);
    EXPECT_EQ(ParseWebAddress(c.text).has_value(), c.fault == WebAddressFault::kNone);
  }
}

TEST(IsPlainHost, TakesAHostAndNothingMore) {
  for (const char* host : {"tide.example", "127.0.0.1", "[::1]", "日本語.jp"}) {
    EXPECT_TRUE(IsPlainHost(host)) << host;
  }
  for (const char* host : {"", "tide.example:8080", "ed@tide.example", "a b", "::1", "h/x"}) {
    EXPECT_FALSE(IsPlainHost(host)) << host;
  }
}

TEST(SameWebAddress, ComparesSchemeAndHostInAnyCaseAndThePathExactly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"127.0.0.5/info.txt", "HTTP://127.0.0.5/info.txt", true},
      {"abc.example/info.txt", "ABC.Example/info.txt", true},
      {"abc.example/info.txt", " http://ABC.example/info.txt ", true},
      {"abc.example", "abc.example/", true},
      {"abc.example:8080/x", "ABC.EXAMPLE:8080/x", true},
      {"https://abc.example/x", "HTTPS://Abc.Example/x", true},
      {"abc.example/info.txt", "abc.example/INFO.txt", false},
      {"abc.example/info.txt", "https://abc.example/info.txt", false},
      {"abc.example/a", "abc.example/b", false},
      {"abc.example/?u=http://X/", "abc.example/?u=http://x/", false},
      {"abc.example:80/x", "abc.example:8080/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(SameWebAddress(c.a, c.b), c.same);
    EXPECT_EQ(SameWebAddress(c.b, c.a), c.same);
  }
}

TEST(SameWebAddress, NormalizesWhatNamesTheSameDocument) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"tide.example:80/x", "tide.example/x", true},
      {"https://tide.example:443/x", "https://tide.example/x", true},
      {"tide.example/a%7eb%2f", "tide.example/a~b%2F", true},
      {"日本語.jp/x", "xn--wgv71a119e.jp/x", true},
      {"tide.example/a/./b", "tide.example/a/b", true},
      {"ed@tide.example/x", "tide.example/x", true},
      {"[::1]:8080/x", "[::1]:8081/x", false},
      {"tide.example/a%2Fb", "tide.example/a/b", false},
      {"ti de/x", "ti de/x", true},
      {"ti de/x", "ti  de/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(SameWebAddress(c.a, c.b), c.same);
    EXPECT_EQ(SameWebAddress(c.b, c.a), c.same);
  }
}

TEST(StorableAddress, IsWhatTheSiteStoreCanHoldOfTheAddress) {
  const struct {
    const char* address;
    const char* storable;
  } cases[] = {
      {"tide.example/feed.xml", "tide.example/feed.xml"},
      {"日本語.jp/フィード 1.xml", "日本語.jp/フィード 1.xml"},  // code page 932 holds it
      {"https://Bücher.example:8443/feed", "https://xn--bcher-kva.example:8443/feed"},
      {"bücher.example/", "xn--bcher-kva.example/"},
      {"tide.example/ü/feed?q=€&x=1", "tide.example/%C3%BC/feed?q=%E2%82%AC&x=1"},
      {"münchen.example/日本/ü", "xn--mnchen-3ya.example/日本/%C3%BC"},
      {"ftp://bücher.example/", "ftp://bücher.example/"},  // no web address: left as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(StorableAddress(c.address), c.storable);
    EXPECT_TRUE(SameWebAddress(c.address, c.storable));
  }
}

TEST(ParseWebAddress, SendsACharacterCodePage932HasNoFormForAsUtf8) {
  EXPECT_EQ(ParseWebAddress("tide.example/ü/a b?q=€")->Url(),
            "http://tide.example/%C3%BC/a%20b?q=%E2%82%AC");
  // A character code page 932 has goes as its bytes, as ever, a trail byte below 0x7F raw.
  EXPECT_EQ(ParseWebAddress("tide.example/ソ/フ")->Url(), "http://tide.example/%83\\/%83t");
}

TEST(FeedLinkAddress, IsTheWebAddressInsideTheLink) {
  const struct {
    const char* link;
    std::optional<std::string> address;
  } cases[] = {
      {"feed://tide.example/feed.xml", "http://tide.example/feed.xml"},
      {"FEED://tide.example:8080/rss", "http://tide.example:8080/rss"},
      {"feed:https://tide.example/atom", "https://tide.example/atom"},
      {"feed:HTTP://tide.example/", "HTTP://tide.example/"},
      {" feed://[::1]:8080/f ", "http://[::1]:8080/f"},
      {"feed:tide.example/feed.xml", std::nullopt},
      {"feed:ftp://tide.example/", std::nullopt},
      {"feed:javascript:alert(1)", std::nullopt},
      {"feed://", std::nullopt},
      {"http://tide.example/feed.xml", std::nullopt},
      {"--help", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(FeedLinkAddress(c.link), c.address);
  }
}

}  // namespace
}  // namespace tdw
