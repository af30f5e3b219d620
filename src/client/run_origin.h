// Who started a check run: the poll timer, or the user (the "all sites" command, a site's reload,
// tdwtool check). A user's run announces every new posting and says when nothing is new or a site
// could not be reached; a timer's run pops new postings up only when the popup option is on.
#pragma once

namespace tdw {

enum class RunOrigin { kTimer, kUser };

}  // namespace tdw
