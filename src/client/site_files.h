// A site's two message files as start-up, the site dialog and plugin registration handle them:
// made when missing, and the free names a new or renamed site can take.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// The name itself when DataDir holds no header file of it, else the name + " #" + the smallest
// free c.
std::string FreeSiteName(const std::string& name);

// "(サイト名未取得[k])" with the smallest k whose header file does not exist.
std::string FreeTemporarySiteName();

// When either of site `site`'s two message files is missing, both are made anew, empty: a lone
// file holds no history the other could be read with. The archive comes first, so that a failure
// never leaves a header, which would make the name look taken, without its archive.
void EnsureMessageFiles(int32_t site);

}  // namespace tdw
