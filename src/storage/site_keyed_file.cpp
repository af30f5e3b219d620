/*
 * Turns a map from address to fields into TAB-separated text and back, leaving file access to the
 * side file layer. Writing puts down the first line, then one escaped line per address. Reading
 * cuts at line feeds and TABs first and unescapes each piece afterwards, so an escaped separator
 * inside a field never splits it.
 */
#include "storage/site_keyed_file.h"

#include <optional>

#include "core/globals.h"
#include "storage/side_file.h"

namespace tdw {

namespace {

// "%" is escaped as well: a field holding the text "%09" is written "%2509" and reads back as
// those three characters, not as a TAB.
std::string Escaped(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (const char c : field) {
    switch (c) {
      case '\t': text += "%09"; break;
      case '\r': text += "%0D"; break;
      case '\n': text += "%0A"; break;
      case '%': text += "%25"; break;
      default: text += c;
    }
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A "%" that is not followed by two hexadecimal digits stands for itself.
std::string Unescaped(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // Both digits must lie inside the field: in "5%2" the "%" is at 1, and 1 + 2 is not below 3,
    // so it is kept.
    if (field[i] == '%' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 &&
        HexValue(field[i + 2]) >= 0) {
      text += static_cast<char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2]));
      i += 2;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Gives at least one field, even for an empty line, so front() is valid on the result. "a", TAB,
// TAB, "b" gives "a", "" and "b".
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(Unescaped(line.substr(0, tab)));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

std::string SiteKeyedFilePath(const SiteKeyedFile& file) { return DataDir + file.fileName; }

SiteKeyedLines ReadSiteKeyedFile(const SiteKeyedFile& file) {
  SiteKeyedLines lines;
  const std::optional<std::string> bytes = ReadSideFile(SiteKeyedFilePath(file));
  if (!bytes) return lines;
  std::string_view text = *bytes;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A last line without its line feed was cut off: it is not read.
    if (end == std::string_view::npos) break;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != file.firstLine) return lines;
      first = false;
      continue;
    }
    std::vector<std::string> fields = Fields(line);
    if (fields.front().empty()) continue;
    std::string address = std::move(fields.front());
    fields.erase(fields.begin());
    // Of two lines with the same address, the later replaces the earlier whole.
    lines[std::move(address)] = std::move(fields);
  }
  return lines;
}

void WriteSiteKeyedFile(const SiteKeyedFile& file, const SiteKeyedLines& lines) {
  std::string text = std::string(file.firstLine) + "\n";
  for (const auto& [address, fields] : lines) {
    if (address.empty()) continue;
    text += Escaped(address);
    for (const std::string& field : fields) text += "\t" + Escaped(field);
    text += "\n";
  }
  ReplaceSideFile(SiteKeyedFilePath(file), text);
}

}  // namespace tdw
