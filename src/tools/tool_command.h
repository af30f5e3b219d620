// The commands of tdwtool. Each prints UTF-8 JSON, one object per line, on stdout; a failure
// prints the error text on stderr and gives exit status 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records.h"

namespace tdw::tool {

// What a command does with a data folder. One that writes runs only while it holds the folder's
// lock (storage/data_folder_lock.h); one that reads works beside the client.
enum class DataFolderUse { kNone, kReads, kWrites };

struct ToolCommand {
  const char* name;
  const char* usage;  // the arguments, e.g. "[DIR] NAME"
  const char* help;   // one line
  DataFolderUse dataFolder;
  // The arguments after the data folder: a command that uses a data folder takes it as an
  // optional first argument, DIR, and else uses the client's (core/program_folders.h).
  size_t argumentCount;
  // Called with the arguments after DIR, DataDir set.
  std::function<void(const std::vector<std::string>& args)> run;
};

// Every command, in the order --help lists them.
const std::vector<ToolCommand>& ToolCommands();

// Prints one JSON object as a line on stdout.
void PrintJsonLine(const nlohmann::json& object);
// The same with the keys in the order given.
void PrintOrderedJsonLine(const nlohmann::ordered_json& object);

// Fails, naming the missing file, when DataDir holds no site store: a folder the client would
// start in anew holds no sites to read or poll.
void RequireSiteStore();

// Every live site of the site store into SiteTable, in record order, as the client loads them,
// writing nothing.
void LoadStoredSites();

// The bytes of the file at `path`; a file that cannot be opened or read fails with its path.
std::string ReadFileBytes(const std::string& path);

// The fields of a posting under their own names, Version to Kind in the record's order.
nlohmann::ordered_json PopupInfoJson(const PopupInfo& r);

}  // namespace tdw::tool
