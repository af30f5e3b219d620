// Web addresses through libcurl's URL parser: what an address names (scheme, host, port, path
// and query), the address a request is made to, whom a sign-in belongs to, and the form in which
// two addresses are compared. The accepted forms and how sites keep them: docs/addresses.md.
// Plain values and pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tdw {

struct WebAddress {
  bool secure = false;  // https; otherwise http
  // A name (an international one in its ASCII form), an IPv4 address or an IPv6 literal in
  // brackets, in the letter case written.
  std::string host;
  long port = 0;         // the port written into the address; 0 when none was
  std::string path;      // "/" and the path, "?" and the query when there is one, as sent
  std::string user;      // a user and password written into the address, decoded; "" when none
  std::string password;  // (never sent: a site's sign-in is kept apart from its address)

  // The port asked: the one written, else 443 for https and 80 for http.
  long PortNumber() const;
  // The address as it is requested: without user, password or fragment.
  std::string Url() const;
  // "scheme://host:port" in small letters: the one place a site's sign-in is sent to.
  std::string Origin() const;
  // The form shared by the addresses that name the same document: the origin, then the path and
  // query with the percent-escapes of unreserved characters decoded and every other escape in
  // capitals (RFC 3986, 6.2.2).
  std::string ComparisonKey() const;
};

// Why a text is no web address that can be asked.
enum class WebAddressFault {
  kNone,    // it is one
  kScheme,  // another scheme than http and https ("ftp://…", "file://…", "javascript:…")
  kNoHost,  // nothing where the host should be ("http://", "https:///feed.xml")
  kPort,    // a port that is no number from 1 to 65535
  kHost,    // a host that is no name, IPv4 address or IPv6 literal in brackets
};

// `text` as an http or https address; a text without a scheme is an http address, as a site
// keeps it. Blanks, control characters and characters above U+007E in the path and query are sent
// as percent-escapes of their code page 932 bytes, as popup information sites have always been
// asked, or of their UTF-8 bytes when code page 932 has no form for them. Nothing for another
// scheme, no host, a port that is no port number, or anything else libcurl's parser refuses.
std::optional<WebAddress> ParseWebAddress(std::string_view text);

// What keeps ParseWebAddress from reading `text`; kNone when it reads it.
WebAddressFault FaultOfWebAddress(std::string_view text);

// True when `host` is a host and nothing more, as libcurl's parser takes one: a name, an IPv4
// address or an IPv6 literal in brackets; false for one holding a port, a user part or a blank.
bool IsPlainHost(const std::string& host);

// True when `text` (as ParseWebAddress reads it) has nothing where its host should be.
bool NamesNoHost(std::string_view text);

// The address a feed link stands for, as the desktop hands one over: "feed://host/path" is
// "http://host/path", "feed:https://…" and "feed:http://…" the address after "feed:" (the scheme
// in any letter case). Nothing for any other text, or a link whose address ParseWebAddress
// refuses.
std::optional<std::string> FeedLinkAddress(std::string_view link);

// `address` (as a site keeps it) in a form the site store, whose texts are code page 932, keeps
// without loss: unchanged when code page 932 holds every character of it; otherwise an
// international host name that it cannot hold in its ASCII form ("xn--…"), and each character of
// the path and query that it has no form for as the percent-escapes of its UTF-8 bytes, as it is
// sent. Either form is the same address to SameWebAddress.
std::string StorableAddress(const std::string& address);

// Whether two addresses name the same document (ComparisonKey); one that cannot be parsed is the
// same only as the same text.
bool SameWebAddress(std::string_view a, std::string_view b);

}  // namespace tdw
