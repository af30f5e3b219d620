#include "storage/message_store.h"

#include <algorithm>
#include <vector>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/text.h"
#include "storage/record_fields.h"
#include "storage/record_store.h"

namespace tdw {
namespace {

std::string HeaderName(int32_t s) { return MessageFileName(kMessageHeaderTemplate, s); }
std::string ArchiveName(int32_t s) { return MessageFileName(kMessageArchiveTemplate, s); }

}  // namespace

std::string MessageFileName(const std::string& templateName, int32_t s) {
  if (s < 0 || static_cast<size_t>(s) >= SiteTable.size()) RaiseError(kErrIndexOutOfRange);
  const std::string& name = SiteTable[static_cast<size_t>(s)].name;
  if (name.find('/') != std::string::npos) RaiseError(kErrPathAccess);
  const size_t dot = std::min(templateName.find('.'), templateName.size());
  return templateName.substr(0, dot) + name + templateName.substr(dot);
}

void WriteMessage(const PopupInfo& record, int32_t n, int32_t s) {
  ErrorContext = kMessageDataErrorText;
  const std::string text =
      JoinFields({record.AdminEMail, record.Body, record.SendFile, record.SendURL, record.SiteName,
                  record.Subject, record.UpdateCount, record.UpdateDateTime, record.UpdateURL,
                  record.URL, record.Version, FlagText(record.Kind)});
  WriteRecord(text, n, HeaderName(s), ArchiveName(s));
  ErrorContext.clear();
}

int16_t ReadMessage(PopupInfo& record, int32_t n, int32_t s) {
  ErrorContext = kMessageDataErrorText;
  const RecordRead read = ReadRecord(n, HeaderName(s), ArchiveName(s));
  ErrorContext = kMessageDataErrorText;
  if (read.result == 0) {
    const std::vector<std::string> fields = SplitFields(read.text);
    record.AdminEMail = FieldAt(fields, 0);
    record.Body = FieldAt(fields, 1);
    record.SendFile = FieldAt(fields, 2);
    record.SendURL = FieldAt(fields, 3);
    record.SiteName = FieldAt(fields, 4);
    record.Subject = FieldAt(fields, 5);
    record.UpdateCount = FieldAt(fields, 6);
    record.UpdateDateTime = FieldAt(fields, 7);
    record.UpdateURL = FieldAt(fields, 8);
    record.URL = FieldAt(fields, 9);
    record.Version = FieldAt(fields, 10);
    record.Kind = NumberFieldAt(fields, 11);
  }
  ErrorContext.clear();
  return read.result;
}

void DeleteMessage(int32_t n, int32_t s) { DeleteRecord(n, HeaderName(s), ArchiveName(s)); }

std::string LastUpdateDate(int32_t s) {
  for (int32_t k = EntryCount(HeaderName(s)) - 1; k >= 0; --k) {
    PopupInfo record;
    if (ReadMessage(record, k, s) == 0) return record.UpdateDateTime;
  }
  return "";
}

}  // namespace tdw
