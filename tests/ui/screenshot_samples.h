// The sample data of tdw_screenshot in each language the program speaks: the sites, postings and
// paths its windows show. What the program says itself comes from its translation; these are the
// users' and the sites' own texts, written as a user of that language would have them.
#pragma once

#include <array>
#include <string>

#include "core/records.h"

namespace tdw::screenshot {

struct SampleSite {
  const char* name;
  const char* address;
  bool excluded;
  const char* date;  // of its newest posting; "" for none
};

// A posting that a run stored for site `site` (1 to 3), seen by the user or not.
struct SampleArrival {
  int site;
  PopupInfo posting;
  bool read;
};

struct Samples {
  std::array<SampleSite, 4> sites;   // site 1 is the shop, whose history and postings are shown
  PopupInfo posting;                 // the shop's newest posting
  const char* alertWords;            // the shop's alert rule
  const char* loggedNews;            // a fetch log's line of news
  PopupInfo enclosurePosting;        // a podcast's episode with its enclosure
  std::array<PopupInfo, 3> history;  // the shop's history, oldest first
  const char* typedAddress;          // in the site dialog that adds a site
  std::string missingFile;           // the long path of the error message
  std::array<SampleArrival, 12> arrivals;  // the oldest first, from three sites
};

const Samples& JapaneseSamples();
const Samples& EnglishSamples();

}  // namespace tdw::screenshot
