// A plugin object (include/tidewell/plugin.h) created by class name from a plugin file in
// PluginDir or ProgramPluginDir, with the members the site check and plugin registration call. The
// object owns its loaded library and its plugin-side object and releases both when it goes;
// user-interface thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tidewell/plugin.h"

namespace tdw {

// One row of a plugin's postings table: column c of row r is table[r][c]. Rows start at 0.
using PluginRow = std::array<std::string, TDW_COLUMN_COUNT>;
using PostingsTable = std::vector<PluginRow>;

// True for a file name ending in ".dll" or ".so", in any letter case.
bool IsPluginFileName(std::string_view fileName);

// The names of the plugin files: those in PluginDir, sorted, then those in ProgramPluginDir that
// PluginDir does not hold, sorted; none from a folder that is missing.
std::vector<std::string> PluginFileNames();

class PluginObject {
 public:
  // Creates the object of class pluginName + ".Application" from the plugin file whose name
  // without its extension is pluginName. A name holding "/" or "..", a missing file, a file that
  // does not load and a class the plugin does not make all raise error 429 naming the class.
  explicit PluginObject(const std::string& pluginName);
  ~PluginObject();
  PluginObject(const PluginObject&) = delete;
  PluginObject& operator=(const PluginObject&) = delete;

  // A member that fails raises error 1 naming the class, the member and the plugin's reason.
  bool LoadEnabled();
  // Empties the table, then fills it with the plugin's postings when the plugin returns true.
  // A table that does not cover columns 0 to 8 or whose rows do not start at 0 raises error 9.
  bool IO(PostingsTable& table, const std::string& lastModified, const std::string& document);
  std::string PluginVersion();
  std::string SiteName();
  std::string SiteURL();

 private:
  struct LibraryCloser {
    void operator()(void* handle) const;
  };

  void OpenLibrary(const std::string& pluginName);
  void CreateObject();
  [[noreturn]] void RaiseMemberFailure(const char* member) const;
  std::string ReadText(const char* (*getter)(void*), const char* member);

  std::string className_;
  std::unique_ptr<void, LibraryCloser> library_;  // outlives the object made from it
  TdwPluginCreateFunction create_ = nullptr;
  const TdwPluginFunctions* functions_ = nullptr;
  void* self_ = nullptr;
};

}  // namespace tdw
