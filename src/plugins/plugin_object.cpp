/*
 * Loads a plugin's shared library, has its entry point make an object of the requested class, and
 * forwards member calls through the function table it returns. Construction keeps a fixed order:
 * check the name, find the file, load it, look up the entry point, create the object, accept the
 * table. A failure in these steps raises an error naming the class, and later member calls rely on
 * the accepted table without checking its required pointers again.
 */
#include "plugins/plugin_object.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/ui_text.h"

namespace tdw {

namespace {

constexpr std::string_view kClassSuffix = ".Application";

[[noreturn]] void RaisePluginError(int number, const std::string& className,
                                   const std::string& detail) {
  throw AppError(number, ErrorDescription(number) + " (" + className + ": " + detail + ")");
}

// The NUL test matters because the class name built from this name goes to the plugin as a C
// string, which would end at the first NUL.
bool IsAcceptableName(const std::string& pluginName) {
  return !pluginName.empty() && pluginName.find('/') == std::string::npos &&
         pluginName.find("..") == std::string::npos && pluginName.find('\0') == std::string::npos;
}

// The names of the plugin files in `folder`, sorted; none when the folder is missing.
std::vector<std::string> PluginFileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // With an error code passed in, an entry that cannot be examined counts as no regular file
    // instead of throwing.
    std::error_code typeError;
    if (IsPluginFileName(name) && entry.is_regular_file(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every plugin file as a full path: those of PluginDir, then those of ProgramPluginDir whose file
// name PluginDir does not hold, so that a user's copy of a plugin stands in for the installed one.
std::vector<std::string> PluginFilePaths() {
  const std::vector<std::string> own = PluginFileNamesIn(PluginDir);
  std::vector<std::string> paths;
  paths.reserve(own.size());
  for (const std::string& name : own) paths.push_back(PluginDir + name);
  for (const std::string& name : PluginFileNamesIn(ProgramPluginDir)) {
    // The search relies on PluginFileNamesIn having sorted the names; x.so in PluginDir hides an
    // installed x.so, not an installed x.dll.
    if (!std::binary_search(own.begin(), own.end(), name)) paths.push_back(ProgramPluginDir + name);
  }
  return paths;
}

// The full path of the plugin file for the name, "" when neither plugin folder holds one. Only
// files found by listing the plugin folders are ever opened.
std::string FindPluginFile(const std::string& pluginName) {
  // The first match wins, so a file in PluginDir comes before an installed one, and within one
  // folder x.dll sorts before x.so.
  for (const std::string& path : PluginFilePaths()) {
    if (StripExtension(std::filesystem::path(path).filename().string()) == pluginName) return path;
  }
  return "";
}

// last_error is not required here, since RaiseMemberFailure can do without it; the others are
// called with no null check.
bool HasEveryMember(const TdwPluginFunctions& f) {
  return f.load_enabled && f.io && f.plugin_version && f.site_name && f.site_url && f.release;
}

// The shape rule of the postings table; the counts are widened so no sum can overflow.
bool HasPostingsShape(const TdwPostingsTable& t) {
  // More columns than are read may be given: with column_first -1 and column_count 10 the last
  // column is -1 + 10 - 1 = 8, which just covers columns 0 to 8. Null cells pass only when the
  // table has none.
  const int64_t lastColumn = int64_t{t.column_first} + t.column_count - 1;
  return t.column_count >= 0 && t.row_count >= 0 && t.column_first <= 0 &&
         lastColumn >= TDW_COLUMN_COUNT - 1 && t.row_first == 0 &&
         (t.cells != nullptr || int64_t{t.column_count} * t.row_count == 0);
}

// Needs a table that passed HasPostingsShape, or the index could leave the cells. They lie row
// after row: with column_first -1 and 10 columns, columnZero is 1, and row 2, column 3 is cell 2 *
// 10 + 1 + 3 = 24.
PostingsTable CopyPostings(const TdwPostingsTable& t) {
  const size_t width = static_cast<size_t>(t.column_count);
  const size_t columnZero = static_cast<size_t>(-int64_t{t.column_first});
  PostingsTable rows(static_cast<size_t>(t.row_count));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < TDW_COLUMN_COUNT; ++c) {
      const char* cell = t.cells[r * width + columnZero + c];
      rows[r][c] = cell ? cell : "";
    }
  }
  return rows;
}

}  // namespace

bool IsPluginFileName(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = AsciiLower(fileName.substr(dot + 1));
  return extension == "dll" || extension == "so";
}

std::vector<std::string> PluginFileNames() {
  std::vector<std::string> names;
  for (const std::string& path : PluginFilePaths()) {
    names.push_back(std::filesystem::path(path).filename().string());
  }
  return names;
}

void PluginObject::LibraryCloser::operator()(void* handle) const { dlclose(handle); }

// If a step throws, the destructor does not run, but library_ is already a complete member and
// closes whatever was loaded.
PluginObject::PluginObject(const std::string& pluginName)
    : className_(pluginName + std::string(kClassSuffix)) {
  if (!IsAcceptableName(pluginName)) {
    RaisePluginError(kErrCannotCreateObject, className_,
                     Tr(TDW_TEXT("PluginObject", "プラグイン名が不正です")));
  }
  OpenLibrary(pluginName);
  CreateObject();
}

void PluginObject::OpenLibrary(const std::string& pluginName) {
  const std::string path = FindPluginFile(pluginName);
  if (path.empty()) {
    RaisePluginError(
        kErrCannotCreateObject, className_,
        Tr(TDW_TEXT("PluginObject", "プラグインファイルが %1 にありません"), {PluginDir}));
  }
  // RTLD_NOW resolves undefined symbols at load, so a missing one fails here and not in a later
  // call; RTLD_LOCAL keeps the plugin's symbols out of the lookups of libraries loaded later.
  library_.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library_) {
    const char* reason = dlerror();
    RaisePluginError(
        kErrCannotCreateObject, className_,
        Tr(TDW_TEXT("PluginObject", "%1 を読み込めません: %2"), {path, reason ? reason : ""}));
  }
  create_ =
      reinterpret_cast<TdwPluginCreateFunction>(dlsym(library_.get(), TDW_PLUGIN_ENTRY_POINT));
  if (!create_) {
    RaisePluginError(
        kErrCannotCreateObject, className_,
        Tr(TDW_TEXT("PluginObject", "%1 に %2 がありません"), {path, TDW_PLUGIN_ENTRY_POINT}));
  }
}

void PluginObject::CreateObject() {
  void* self = nullptr;
  const TdwPluginFunctions* functions = create_(TDW_PLUGIN_ABI_VERSION, className_.c_str(), &self);
  if (!functions) {
    RaisePluginError(kErrCannotCreateObject, className_,
                     Tr(TDW_TEXT("PluginObject", "このクラスはありません")));
  }
  // A table of another version cannot be read at all, so its object is left alone.
  if (functions->abi_version != TDW_PLUGIN_ABI_VERSION) {
    RaisePluginError(kErrCannotCreateObject, className_,
                     Tr(TDW_TEXT("PluginObject", "プラグインの規約の版 %1 には対応していません"),
                        {std::to_string(functions->abi_version)}));
  }
  if (!HasEveryMember(*functions)) {
    // The version matched, so the table can be read and the object given back before the error.
    if (functions->release) functions->release(self);
    RaisePluginError(kErrCannotCreateObject, className_,
                     Tr(TDW_TEXT("PluginObject", "プラグインのメンバーが欠けています")));
  }
  functions_ = functions;
  self_ = self;
}

PluginObject::~PluginObject() {
  // Members are destroyed after this body, so the library is still loaded while its release
  // function runs.
  if (functions_) functions_->release(self_);
}

void PluginObject::RaiseMemberFailure(const char* member) const {
  const char* reason = functions_->last_error ? functions_->last_error(self_) : nullptr;
  RaisePluginError(kErrApplication, className_,
                   reason ? Tr(TDW_TEXT("PluginObject", "%1 が失敗しました: %2"), {member, reason})
                          : Tr(TDW_TEXT("PluginObject", "%1 が失敗しました"), {member}));
}

bool PluginObject::LoadEnabled() {
  const int result = functions_->load_enabled(self_);
  if (result == TDW_PLUGIN_FAILED) RaiseMemberFailure("LoadEnabled");
  return result != TDW_PLUGIN_FALSE;
}

bool PluginObject::IO(PostingsTable& table, const std::string& lastModified,
                      const std::string& document) {
  table.clear();
  // Zeroed first, so a plugin that returns true without filling it in has a last column of -1 and
  // fails the shape check.
  TdwPostingsTable filled{};
  const int result =
      functions_->io(self_, &filled, lastModified.c_str(), document.c_str(), document.size());
  if (result == TDW_PLUGIN_FAILED) RaiseMemberFailure("IO");
  if (result == TDW_PLUGIN_FALSE) return false;
  if (!HasPostingsShape(filled)) {
    RaisePluginError(
        kErrIndexOutOfRange, className_,
        Tr(TDW_TEXT("PluginObject", "IO の表の形が違います (列 %1 から %2 列, 行 %3 から %4 行)"),
           {std::to_string(filled.column_first), std::to_string(filled.column_count),
            std::to_string(filled.row_first), std::to_string(filled.row_count)}));
  }
  table = CopyPostings(filled);
  return true;
}

std::string PluginObject::ReadText(const char* (*getter)(void*), const char* member) {
  // Null marks a failure, while an empty text is a valid answer.
  const char* text = getter(self_);
  if (!text) RaiseMemberFailure(member);
  return text;
}

std::string PluginObject::PluginVersion() {
  return ReadText(functions_->plugin_version, "PluginVersion");
}

std::string PluginObject::SiteName() { return ReadText(functions_->site_name, "SiteName"); }

std::string PluginObject::SiteURL() { return ReadText(functions_->site_url, "SiteURL"); }

}  // namespace tdw
