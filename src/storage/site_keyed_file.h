// A side file of the data folder (side_file.h) that keeps one line of fields per site, keyed by
// the site's address exactly as the site store keeps it: what the program knows of a site beyond
// its specified record (docs/site-files-format.md). A site's renames never touch these files; its
// address changes and its removal are followed by client/site_keys.h. User-interface thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

// Which file: its name in DataDir and its exact first line, which says what it holds and in which
// version of its layout.
struct SiteKeyedFile {
  const char* fileName;
  const char* firstLine;
};

// The fields of each site's line, by address.
using SiteKeyedLines = std::map<std::string, std::vector<std::string>>;

// Every line of the file; a missing file, or one whose first line is not `file.firstLine`, gives
// none, and a line without an address is passed over.
SiteKeyedLines ReadSiteKeyedFile(const SiteKeyedFile& file);

// Replaces the file with these lines, in address order. A TAB, CR, LF or "%" inside a field is
// written as "%09", "%0D", "%0A" or "%25", so every field reads back as it was. A failure raises
// AppError whose text names the file; the old file is kept then.
void WriteSiteKeyedFile(const SiteKeyedFile& file, const SiteKeyedLines& lines);

// How a choice (an enum) stands in a field: a word for each value. The first word is the
// default, which an unknown word reads as.
template <typename Enum>
struct FieldWord {
  Enum value;
  const char* word;
};

template <typename Enum, size_t N>
const char* WordOf(const FieldWord<Enum> (&words)[N], Enum value) {
  for (const FieldWord<Enum>& w : words) {
    if (w.value == value) return w.word;
  }
  return words[0].word;
}

template <typename Enum, size_t N>
Enum ValueOf(const FieldWord<Enum> (&words)[N], std::string_view word) {
  for (const FieldWord<Enum>& w : words) {
    if (word == w.word) return w.value;
  }
  return words[0].value;
}

// The full path of the file in DataDir.
std::string SiteKeyedFilePath(const SiteKeyedFile& file);

}  // namespace tdw
