// Subscription lists in OPML 2.0, the outline documents feed readers exchange them in
// (docs/feeds.md, "OPML"): read with the feed reader's XML guards, written as UTF-8. Pure
// functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tdw {

// The namespace of the outline attributes this program adds, which other readers pass over.
inline constexpr const char* kOpmlNamespace = "urn:tidewell:opml:1";

// One subscription: an outline with an xmlUrl.
struct OpmlFeed {
  std::string title;    // the outline's title, else its text; one line
  std::string xmlUrl;   // the feed's address, as the document writes it
  std::string htmlUrl;  // the site's home page, "" when not known
  // What the program keeps of its sites beyond the feed, in attributes of kOpmlNamespace:
  bool excluded = false;    // tidewell:excluded="true": left out of the polls
  int intervalMinutes = 0;  // tidewell:interval: minutes between polls; 0 for none
  std::string announce;     // tidewell:announce: "history" or "muted"; "" for popups

  bool operator==(const OpmlFeed&) const = default;
};

enum class OpmlStatus {
  kList,        // an OPML document read whole
  kNoOpml,      // no XML, or a root element other than <opml>
  kUnreadable,  // OPML that cannot be read whole: a list read in part would be imported in part
};

struct OpmlList {
  OpmlStatus status = OpmlStatus::kNoOpml;
  // kList: every outline with an xmlUrl, at any depth (folders are outlines too), in document
  // order.
  std::vector<OpmlFeed> feeds;
  // kUnreadable: what keeps it from being read whole, for the user ("... 行目で途切れています。").
  std::string problem;
};

OpmlList ReadOpml(std::string_view document);

// An OPML 2.0 document titled `title`: one outline a feed, with text and title, type "rss",
// xmlUrl and, when known, htmlUrl, and the program's own attributes that differ from their
// defaults.
std::string WriteOpml(const std::string& title, const std::vector<OpmlFeed>& feeds);

}  // namespace tdw
