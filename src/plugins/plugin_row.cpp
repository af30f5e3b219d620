/*
 * Copies a plugin's table row into a posting record and derives the record's kind from which send
 * field is filled.
 */
#include "plugins/plugin_row.h"

#include "core/app_error.h"

namespace tdw {

void ReadPluginRow(const PostingsTable& table, PopupInfo& record, size_t q) {
  // Checked before anything is written, so a missing row leaves the record as it was.
  if (q >= table.size()) RaiseError(kErrIndexOutOfRange);
  const PluginRow& row = table[q];
  record.Subject = row[TDW_COLUMN_SUBJECT];
  record.Body = row[TDW_COLUMN_BODY];
  record.UpdateDateTime = row[TDW_COLUMN_UPDATE_DATE_TIME];
  record.SiteName = row[TDW_COLUMN_SITE_NAME];
  record.SendURL = row[TDW_COLUMN_SEND_URL];
  record.URL = row[TDW_COLUMN_URL];
  record.SendFile = row[TDW_COLUMN_SEND_FILE];
  record.UpdateURL = row[TDW_COLUMN_UPDATE_URL];
  // SendURL wins when both send fields are filled.
  if (!record.SendURL.empty()) {
    record.Kind = PostingKind::kSendURL;
  } else if (!record.SendFile.empty()) {
    record.Kind = PostingKind::kSendFile;
  } else {
    record.Kind = PostingKind::kPlain;
  }
}

}  // namespace tdw
