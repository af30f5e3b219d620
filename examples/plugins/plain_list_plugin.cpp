// PlainList: an example plugin for a site that publishes a plain list instead of popup
// information. Each line of the document is one posting:
//
//   date TAB subject [TAB address]
//
// for example "2026/12/20 09:30:00<TAB>Winter timetable<TAB>http://news.tidewell.example/winter".
// Lines without a TAB are skipped. Copy this file to start a plugin of your own; the contract is
// include/tidewell/plugin.h and the guide is README.md beside this file.
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tidewell/plugin.h"

namespace {

// The file must be installed as PlainList.so: the class name is the file name without its
// extension followed by ".Application".
constexpr const char* kClassName = "PlainList.Application";
constexpr const char* kVersion = "PlainList 1.0";
constexpr const char* kSiteName = "Plain List Example";
constexpr const char* kSiteURL = "http://news.tidewell.example/plain-list.txt";
constexpr const char* kHomePage = "http://news.tidewell.example/";

// One object per creation. The texts handed to the host live here until the next call.
struct Object {
  std::vector<std::string> texts;  // the cells of the table, row by row
  std::vector<const char*> cells;  // pointers into texts, as the host reads them
  std::string error;               // why the last call failed
};

Object& Self(void* self) { return *static_cast<Object*>(self); }

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Appends the nine cells of the posting on one list line; false when the line holds none.
bool AppendRow(std::string_view line, std::vector<std::string>& texts) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> fields = Split(line, '\t');
  if (fields.size() < 2) return false;
  const std::string subject = Trim(fields[1]);
  std::vector<std::string> row(TDW_COLUMN_COUNT);
  row[TDW_COLUMN_SUBJECT] = subject;
  row[TDW_COLUMN_BODY] = subject + "\r\n";
  row[TDW_COLUMN_UPDATE_DATE_TIME] = Trim(fields[0]);
  row[TDW_COLUMN_SITE_NAME] = kSiteName;
  row[TDW_COLUMN_SEND_URL] = fields.size() > 2 ? Trim(fields[2]) : "";
  row[TDW_COLUMN_URL] = kHomePage;
  texts.insert(texts.end(), row.begin(), row.end());
  return true;
}

int LoadEnabled(void*) { return TDW_PLUGIN_TRUE; }

int IO(void* self, TdwPostingsTable* table, const char* /*lastModified*/, const char* document,
       size_t documentLength) {
  Object& object = Self(self);
  // No C++ exception may cross the C contract: turn it into a failure with a reason.
  try {
    object.texts.clear();
    int32_t rows = 0;
    for (std::string_view line : Split(std::string_view(document, documentLength), '\n')) {
      if (AppendRow(line, object.texts)) ++rows;
    }
    if (rows == 0) return TDW_PLUGIN_FALSE;
    object.cells.clear();
    for (const std::string& text : object.texts) object.cells.push_back(text.c_str());
    table->column_first = 0;
    table->column_count = TDW_COLUMN_COUNT;
    table->row_first = 0;
    table->row_count = rows;
    table->cells = object.cells.data();
    return TDW_PLUGIN_TRUE;
  } catch (const std::exception& e) {
    object.error = e.what();
    return TDW_PLUGIN_FAILED;
  }
}

const char* PluginVersion(void*) { return kVersion; }
const char* SiteName(void*) { return kSiteName; }
const char* SiteURL(void*) { return kSiteURL; }

const char* LastError(void* self) {
  const Object& object = Self(self);
  return object.error.empty() ? nullptr : object.error.c_str();
}

void Release(void* self) { delete static_cast<Object*>(self); }

constexpr TdwPluginFunctions kFunctions = {
    TDW_PLUGIN_ABI_VERSION, LoadEnabled, IO, PluginVersion, SiteName, SiteURL, LastError, Release,
};

}  // namespace

extern "C" TDW_PLUGIN_EXPORT const TdwPluginFunctions* tdw_plugin_create(uint32_t hostAbiVersion,
                                                                         const char* className,
                                                                         void** self) {
  if (hostAbiVersion != TDW_PLUGIN_ABI_VERSION || className == nullptr ||
      std::strcmp(className, kClassName) != 0) {
    return nullptr;
  }
  Object* object = new (std::nothrow) Object;
  if (object == nullptr) return nullptr;
  *self = object;
  return &kFunctions;
}
