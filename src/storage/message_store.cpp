/*
 * Turns postings into lines of fields and back, and stores them in two record files named after
 * their site. A site row is resolved to its name in SiteTable, the name to a header and an archive
 * file name, and both go to the record store with the record number. MessageText and FillFromText
 * are the two halves of one format and must agree on the place of each field. The searches for the
 * newest record walk down through ReadMessage, so its result codes decide what they pass over.
 */
#include "storage/message_store.h"

#include <algorithm>
#include <vector>

#include "core/app_error.h"
#include "core/digest.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/text.h"
#include "storage/record_fields.h"
#include "storage/record_store.h"

namespace tdw {
namespace {

std::string FileNameFor(const std::string& templateName, const std::string& siteName) {
  if (siteName.find('/') != std::string::npos) RaiseError(kErrPathAccess);
  // Without a "." in the template, find gives npos and min brings it down to the length, so the
  // name simply goes at the end.
  const size_t dot = std::min(templateName.find('.'), templateName.size());
  return templateName.substr(0, dot) + siteName + templateName.substr(dot);
}

const std::string& SiteName(int32_t s) {
  if (s < 0 || static_cast<size_t>(s) >= SiteTable.size()) RaiseError(kErrIndexOutOfRange);
  return SiteTable[static_cast<size_t>(s)].name;
}

// A number that no kind is written as reads as a plain posting: one that sends nothing.
PostingKind KindOf(int16_t number) {
  // 3 is no kind: a stored 3 reads as kPlain, and storing that record again writes 0.
  switch (number) {
    case 1: return PostingKind::kSendFile;
    case 2: return PostingKind::kSendURL;
    case 4: return PostingKind::kNotice;
    default: return PostingKind::kPlain;
  }
}

// The order is the stored format: FillFromText reads each field by its place here. PostingDigest
// is taken over the same text, so moving or adding a field changes the digests too.
std::string MessageText(const PopupInfo& record) {
  return JoinFields({record.AdminEMail, record.Body, record.SendFile, record.SendURL,
                     record.SiteName, record.Subject, record.UpdateCount, record.UpdateDateTime,
                     record.UpdateURL, record.URL, record.Version,
                     NumberField(KindNumber(record.Kind))});
}

void FillFromText(PopupInfo& record, const std::string& text) {
  const std::vector<std::string> fields = SplitFields(text);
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
  record.Kind = KindOf(NumberFieldAt(fields, 11));
}

}  // namespace

int16_t KindNumber(PostingKind kind) {
  switch (kind) {
    case PostingKind::kPlain: return 0;
    case PostingKind::kSendFile: return 1;
    case PostingKind::kSendURL: return 2;
    case PostingKind::kNotice: return 4;
  }
  // Reached only by a value outside the enumeration, which is then stored as plain.
  return 0;
}

MessageFiles MessageFilesFor(const std::string& siteName) {
  return {FileNameFor(kMessageHeaderTemplate, siteName),
          FileNameFor(kMessageArchiveTemplate, siteName)};
}

MessageFiles MessageFilesOf(int32_t s) { return MessageFilesFor(SiteName(s)); }

std::vector<std::string> SideFileTemplates() {
  return {kSeenPostingsTemplate, kUnreadStateTemplate};
}

std::vector<std::string> SideFilesFor(const std::string& siteName) {
  std::vector<std::string> names;
  for (const std::string& templateName : SideFileTemplates()) {
    names.push_back(FileNameFor(templateName, siteName));
  }
  return names;
}

std::string SiteFileName(const std::string& templateName, const std::string& siteName) {
  return FileNameFor(templateName, siteName);
}

std::string MessageFileName(const std::string& templateName, int32_t s) {
  return FileNameFor(templateName, SiteName(s));
}

void WriteMessage(const PopupInfo& record, int32_t n, int32_t s) {
  // The row is looked up inside the step, so an unknown site fails as part of it, like the write
  // itself.
  InStep(Tr(kMessageDataErrorText), [&] {
    const MessageFiles files = MessageFilesOf(s);
    WriteRecord(MessageText(record), n, files.header, files.archive);
  });
}

int16_t ReadMessage(PopupInfo& record, int32_t n, int32_t s) {
  return InStep(Tr(kMessageDataErrorText), [&] {
    const MessageFiles files = MessageFilesOf(s);
    const RecordRead read = ReadRecord(n, files.header, files.archive);
    // Only 0 comes with a text; for the other results the caller's record keeps what it held.
    if (read.result == 0) FillFromText(record, read.text);
    return read.result;
  });
}

PopupInfo StoredMessage(const PopupInfo& record) {
  PopupInfo stored;
  FillFromText(stored, StoredText(MessageText(record)));
  return stored;
}

uint64_t PostingDigest(const PopupInfo& record) { return TextDigest(MessageText(record)); }

void DeleteMessage(int32_t n, int32_t s) {
  const MessageFiles files = MessageFilesOf(s);
  DeleteRecord(n, files.header, files.archive);
}

std::optional<NumberedMessage> NewestMessageBelow(int32_t s, int32_t below, MessageKinds kinds) {
  // With below = 5, entry 4 deleted and entry 3 a notice, kPostingsOnly goes on to 2, while kAny
  // returns 3. A `below` of 0 gives nullopt without a read.
  for (int32_t n = below - 1; n >= 0; --n) {
    PopupInfo record;
    if (ReadMessage(record, n, s) != 0) continue;
    if (kinds == MessageKinds::kPostingsOnly && record.Kind == PostingKind::kNotice) continue;
    return NumberedMessage{n, record};
  }
  return std::nullopt;
}

std::optional<NumberedMessage> NewestMessage(int32_t s, MessageKinds kinds) {
  // Records count from 0, so the entry count is one above the highest number and serves as the
  // exclusive bound.
  return NewestMessageBelow(s, EntryCount(MessageFilesOf(s).header), kinds);
}

std::string LastUpdateDate(int32_t s) {
  const std::optional<NumberedMessage> newest = NewestMessage(s, MessageKinds::kAny);
  return newest ? newest->record.UpdateDateTime : "";
}

}  // namespace tdw
