// Finding the feed behind the address the user gives the site dialog: the address may serve a feed
// or popup information itself, or be a web page, such as a site's home page, that names its feeds.
// User-interface thread; the fetches keep window events turning.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

enum class FeedFindingKind {
  kAsGiven,       // store the address as given: popup information, or nothing to tell
  kFeed,          // a feed: see `address` and `title`
  kNoFeedLinked,  // a web page that names no feed: a site there would never deliver
};

struct FeedFinding {
  FeedFindingKind kind = FeedFindingKind::kAsGiven;
  std::string address;  // kFeed: the feed's address as the site store keeps it
  std::string title;    // kFeed: the feed's title, "" when it has none or was not read
  // Why the address (for kFeed, the feed's) gave no document a poll could read when it was asked
  // (a certificate refused, an error status, no answer, a refused sign-in, a feed that cannot be
  // read, a document too large), in the user's words; "" when it gave one or was never asked.
  std::string failure;
};

// What the site dialog says when the address is a page without feeds (style 48).
std::string NoFeedLinkedText(const std::string& address);

// What the site dialog asks when a new site's address gave no document (style kYesNo).
std::string KeepFailingSiteText(const std::string& address, const std::string& failure);

// Asks `address` (as typed: NormalizeSiteURL makes it a site address) for its document, directly
// when `noProxy` is set, else as the proxy option says. A feed gives kFeed with its own address;
// a page that names feeds gives kFeed for the first of them that the site check could fetch
// (IsRequestableAddress), which is asked in turn for its title; a page that names none of those
// gives kNoFeedLinked. Anything else gives kAsGiven, also an address that cannot be asked or
// answers with no document a poll could read; `failure` says why.
FeedFinding FindFeed(const std::string& address, bool noProxy);

}  // namespace tdw
