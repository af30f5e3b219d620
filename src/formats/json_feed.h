// JSON Feed 1.0 and 1.1 documents. The mapping is in docs/feeds.md. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "formats/feed_channel.h"
#include "formats/feed_reader.h"

namespace tdw {

// Reads a UTF-8 JSON text whose relative links resolve against `base`. kFeed fills `channel`;
// kBroken says in `problem` where the text stops being JSON; JSON that names no JSON Feed
// version is kNotAFeed.
FeedStatus ReadJsonFeed(std::string_view utf8, std::string_view base, FeedChannel& channel,
                        std::string& problem);

}  // namespace tdw
