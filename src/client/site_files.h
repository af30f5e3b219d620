// A site's two message files as the site dialog and plugin registration handle them: created
// when missing, and the free names a new or renamed site can take. Paths are DataDir-based.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// DataDir + "MSG" + name + ".HED": the header file a site of that name keeps its history in.
std::string MessageHeaderPathFor(const std::string& name);

// The name itself when no header file of it exists, else the name + " #" + the smallest free c.
std::string FreeSiteName(const std::string& name);

// "(サイト名未取得[k])" with the smallest k whose header file does not exist.
std::string FreeTemporarySiteName();

// Creates each of site `site`'s header and archive files that does not exist, empty.
void CreateMissingMessageFiles(int32_t site);

}  // namespace tdw
