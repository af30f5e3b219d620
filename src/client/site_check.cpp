#include "client/site_check.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/platform.h"
#include "core/text.h"
#include "formats/popup_info_parser.h"
#include "net/inet_client.h"
#include "plugins/plugin_object.h"
#include "plugins/plugin_row.h"

namespace tdw {
namespace {

// The client is synchronous, so the first query already holds the status; the loop only guards
// against a client that would report none, and gives up instead of waiting for ever.
constexpr int kStatusQueryLimit = 10;

bool HasNoValue(const std::string& text) { return text.empty() || text[0] == '\0'; }

// The status text as a 16-bit number: 13 when it is no number, 6 when it does not fit.
int16_t StatusNumber(const std::string& text) {
  if (!IsDigits(text, false)) RaiseError(kErrTypeMismatch);
  const std::string digits = Trim(text);
  if (digits.size() > 5 || std::stol(digits) > INT16_MAX) RaiseError(kErrOverflow);
  return static_cast<int16_t>(std::stol(digits));
}

PopupInfo StatusNotice(const std::string& status) {
  PopupInfo notice;
  notice.Kind = kKindNotice;
  notice.Subject = "Error Code: " + status;
  notice.Body = "エラーが発生しました。";
  notice.UpdateDateTime = NowText();
  return notice;
}

void AppendPostings(const std::string& document, ResultList& results) {
  std::string_view text = document;
  while (!text.empty()) {
    PopupInfo record;
    ParsePopupInfo(text, record);
    results.push_back(std::move(record));
  }
}

void AppendPluginPostings(const std::string& pluginName, const std::string& lastModified,
                          const std::string& document, ResultList& results) {
  PluginObject plugin(pluginName);
  PostingsTable table;
  if (!plugin.IO(table, lastModified, document)) return;
  for (size_t q = 0; q < table.size(); ++q) {
    PopupInfo record;
    ReadPluginRow(table, record, q);
    record.Version = plugin.PluginVersion();
    results.push_back(std::move(record));
  }
}

bool PluginEnabled(const std::string& pluginName) { return PluginObject(pluginName).LoadEnabled(); }

// Fetches one site and appends its records; false when its request could not be sent, its
// response broke off or it never gave a status.
bool CheckRow(const CheckEntry& row, ResultList& results) {
  const size_t slash = row.address.find('/');
  // Such a row (an excluded site's empty row, say) names no document: it yields nothing.
  if (slash == std::string::npos) return true;
  const std::string host = row.address.substr(0, slash);
  const std::string path = row.address.substr(slash + 1);
  const bool proxied = Options.useProxy != 0 && row.noProxy == 0;

  clsInetClient client;
  if (!client.INETOPEN(proxied ? Options.proxyAddress : "", Options.proxyPort)) {
    Fail("インターネットに接続できません。");
  }
  CurrentPlatform().DoEvents();
  if (!client.mHTTPConnect(host)) Fail("インターネットのセッションスタートに失敗しました。");
  CurrentPlatform().DoEvents();
  if (!client.mHTTPOpenRequest(path)) return false;

  int queries = 0;
  for (std::string status = client.mHTTPInfoStatusCode(); HasNoValue(status) || status == "0";
       status = client.mHTTPInfoStatusCode()) {
    if (++queries > kStatusQueryLimit) return false;
    CurrentPlatform().DoEvents();
  }
  const std::string status = client.mHTTPInfoStatusCode();
  const std::string lastModified = HttpDateToText(client.mHTTPInfoLastModified());
  CurrentPlatform().DoEvents();

  const int16_t code = StatusNumber(status);
  if (code < 200 || code > 299) {
    results.push_back(StatusNotice(status));
    return true;
  }
  const std::string stamp = HttpDateToText(row.lastModified);
  if (!stamp.empty() && !(lastModified > stamp)) return true;
  const std::string document = client.mHTTPGetRequest();
  if (row.pluginName.empty()) {
    AppendPostings(document, results);
  } else {
    AppendPluginPostings(row.pluginName, lastModified, document, results);
  }
  return true;
}

}  // namespace

CheckEntry CheckEntryFor(const SiteEntry& site) {
  CheckEntry row;
  row.address = site.address;
  row.noProxy = site.noProxy;
  row.lastModified = site.lastModified;
  row.pluginName = site.pluginName;
  return row;
}

bool CheckSites(CheckList& list, ResultList& results) {
  results.clear();
  bool allReached = true;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    CheckEntry& row = list[i];
    row.firstResult = static_cast<int32_t>(results.size());
    if (!row.pluginName.empty() && !PluginEnabled(row.pluginName)) continue;
    // One site that cannot be reached must not keep the sites after it from being checked.
    if (!CheckRow(row, results)) allReached = false;
  }
  if (!list.empty()) list.back().firstResult = static_cast<int32_t>(results.size());
  return allReached;
}

}  // namespace tdw
