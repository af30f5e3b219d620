#include "client/history_commands.h"

#include <algorithm>
#include <optional>

#include "client/site_list_line.h"
#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

SiteEntry& Site(int32_t site) { return SiteTable.at(static_cast<size_t>(site)); }

void ClearStampAndWrite(int32_t site) {
  Site(site).lastModified.clear();
  WriteSite(Site(site), site);
}

}  // namespace

std::string HistoryHeaderLine(const PopupInfo& record) {
  return record.UpdateDateTime + "   " + record.Subject;
}

std::vector<std::string> HistoryHeaderLines(int32_t site) {
  std::vector<std::string> lines;
  for (std::optional<NumberedMessage> m = NewestMessage(site, MessageKinds::kAny); m;
       m = NewestMessageBelow(site, m->number, MessageKinds::kAny)) {
    lines.push_back(HistoryHeaderLine(m->record));
  }
  return lines;
}

int16_t ReadHistoryLine(PopupInfo& record, int32_t lineCount, int32_t line, int32_t site) {
  if (line < 0 || line >= lineCount) return -2;
  return ReadMessage(record, lineCount - 1 - line, site);
}

void DeleteHistoryLines(int32_t site, int32_t lineCount, const std::vector<int32_t>& selected,
                        std::vector<int32_t>& deleted) {
  std::vector<int32_t> lines = selected;
  std::sort(lines.begin(), lines.end());
  // Top line first: the newest record goes first, so the numbers of the older records still to
  // be deleted do not move.
  for (const int32_t line : lines) {
    DeleteMessage(lineCount - 1 - line, site);
    deleted.push_back(line);
  }
  ClearStampAndWrite(site);
  // With its last posting gone the site shows no date, as after deleting all.
  if (!lines.empty() && static_cast<int32_t>(lines.size()) == lineCount) {
    RefreshSiteLine(site, "");
  }
}

void RefreshSiteLineFromHistory(int32_t site, int32_t lineCount) {
  if (lineCount == 0) return;
  PopupInfo newest;
  if (ReadMessage(newest, lineCount - 1, site) == 0) {
    RefreshSiteLine(site, newest.UpdateDateTime);
  }
}

void DeleteAllHistory(int32_t site, int32_t lineCount, int32_t& deletedCount) {
  // Record 0 is the oldest; every deletion moves the others down to it.
  for (deletedCount = 0; deletedCount < lineCount; ++deletedCount) DeleteMessage(0, site);
  ClearStampAndWrite(site);
  RefreshSiteLine(site, "");
}

}  // namespace tdw
