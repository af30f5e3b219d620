// A site's two message files as start-up, the site dialog and plugin registration handle them:
// made when missing, and the free names a new or renamed site can take.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// The name cut to its longest start, in whole characters, whose message file names the file system
// of DataDir can hold (a cut name loses its trailing blanks too); the name itself when they fit.
std::string FittingSiteName(const std::string& name);

// The fitting name when DataDir holds no header file of it, else the fitting name + " #" + the
// smallest free c, the name cut further where the number needs the room.
std::string FreeSiteName(const std::string& name);

// "(サイト名未取得[k])" with the smallest k whose header file does not exist.
std::string FreeTemporarySiteName();

// When either of site `site`'s two message files is missing, both are made anew, empty: a lone
// file holds no history the other could be read with. The archive comes first, so that a failure
// never leaves a header, which would make the name look taken, without its archive.
void EnsureMessageFiles(int32_t site);

}  // namespace tdw
