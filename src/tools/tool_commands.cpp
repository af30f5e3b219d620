/*
 * Holds the table that main searches for the command a user typed, and the helpers the commands
 * share. A command that uses a data folder starts with DataDir set, which the store helpers build
 * on, and SiteTable is filled only by a command that needs the sites. Results leave through the
 * print functions, one object a line; a failure leaves as an exception, which main turns into an
 * error text and exit status 1.
 */
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/ui_text.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

// An indent of -1 keeps the object on one line, and dump() escapes line breaks inside strings, so
// a posting's text cannot split a line.
template <typename Json>
void PrintLine(const Json& object) {
  // Invalid UTF-8 cannot reach here (texts come from the code page 932 decoder), but a damaged
  // file must never abort the dump: replace rather than throw.
  std::cout << object.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace

void PrintJsonLine(const nlohmann::json& object) { PrintLine(object); }
void PrintOrderedJsonLine(const nlohmann::ordered_json& object) { PrintLine(object); }

void RequireSiteStore() {
  // Both files are required; with both gone, the header is the one named. DataDir must already end
  // in its separator, as the names are simply joined to it.
  for (const char* file : {kSiteStoreHeader, kSiteStoreArchive}) {
    if (!FileExists(DataDir + file)) Fail(Tr(kTextNotFound, {DataDir + file}));
  }
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(Tr(kTextCannotOpen, {path}));
  // A read error may also escape as an exception (a folder given as the file, for one).
  const std::string unreadable = Tr(TDW_TEXT("tdwtool", "%1が読めません。"), {path});
  return InStep(unreadable, [&] {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators stop alike at the end of the file and at a read error, so without this test a
    // partly read file would pass for a whole one.
    if (in.bad()) Fail(unreadable);
    return bytes;
  });
}

nlohmann::ordered_json PopupInfoJson(const PopupInfo& r) {
  return {{"Version", r.Version},
          {"SiteName", r.SiteName},
          {"AdminEMail", r.AdminEMail},
          {"Subject", r.Subject},
          {"UpdateDateTime", r.UpdateDateTime},
          {"UpdateCount", r.UpdateCount},
          {"URL", r.URL},
          {"UpdateURL", r.UpdateURL},
          {"SendURL", r.SendURL},
          {"SendFile", r.SendFile},
          {"Body", r.Body},
          {"Kind", KindNumber(r.Kind)}};
}

void LoadStoredSites() {
  SiteTable.clear();
  for (int32_t k = 0;; ++k) {
    SiteEntry entry;
    const int16_t result = ReadSite(entry, k);
    // Only -2 ends the loop; another nonzero result skips the entry. If entry 1 of three is
    // skipped, entries 0 and 2 become rows 0 and 1, the numbering by which the sites command asks
    // for unread counts.
    if (result == -2) return;
    if (result == 0) SiteTable.push_back(entry);
  }
}

// These stay outside the unnamed namespace: inside it they would be other functions, with no
// definition to link to.
void RunParse(const std::vector<std::string>& args);       // parse_command.cpp
void RunCheck(const std::vector<std::string>& args);       // check_command.cpp
void RunRecords(const std::vector<std::string>& args);     // records_command.cpp
void RunSites(const std::vector<std::string>& args);       // sites_command.cpp
void RunOptions(const std::vector<std::string>& args);     // options_command.cpp
void RunHistory(const std::vector<std::string>& args);     // history_command.cpp
void RunOpmlExport(const std::vector<std::string>& args);  // opml_command.cpp
void RunOpmlImport(const std::vector<std::string>& args);  // opml_command.cpp
void RunArrivals(const std::vector<std::string>& args);    // arrivals_command.cpp

const std::vector<ToolCommand>& ToolCommands() {
  // argumentCount leaves DIR out: history has 1 and so takes one or two arguments. main runs the
  // first entry whose name opens the arguments, so a plain "opml" placed before "opml export"
  // would hide it.
  static const std::vector<ToolCommand> commands = {
      {"parse", "FILE",
       "the postings of a popup information file (code page 932), as subscribers read them",
       DataFolderUse::kNone, 1, RunParse},
      {"check", "[DIR]",
       "one user's poll of the sites in the data folder DIR, storing what is new as the program "
       "does; prints the popups, messages, sounds and list lines it would show",
       DataFolderUse::kWrites, 0, RunCheck},
      {"records", "[DIR] NAME",
       "every index entry of the record store DIR/NAME.HED + DIR/NAME.ARC, with its text",
       DataFolderUse::kReads, 1, RunRecords},
      {"sites", "[DIR]", "every entry of the site store in DIR (a dat folder), with its site",
       DataFolderUse::kReads, 0, RunSites},
      {"options", "[DIR]", "the option record of the option store in DIR", DataFolderUse::kReads, 0,
       RunOptions},
      {"history", "[DIR] SITENAME",
       "every entry of the message history of the site of that name in DIR, with its posting",
       DataFolderUse::kReads, 1, RunHistory},
      {"arrivals", "[DIR]",
       "the unread postings of the data folder DIR, the newest arrival first, each with its "
       "site's name",
       DataFolderUse::kReads, 0, RunArrivals},
      {"opml export", "[DIR]",
       "the sites of the data folder DIR as an OPML 2.0 subscription list, on standard output",
       DataFolderUse::kReads, 0, RunOpmlExport},
      {"opml import", "[DIR] FILE",
       "adds the feeds of the OPML file FILE to the sites of DIR (those not subscribed yet), as "
       "the site dialog adds a site; one line for each feed of the file",
       DataFolderUse::kWrites, 1, RunOpmlImport},
  };
  return commands;
}

}  // namespace tdw::tool
