/*
 * Maps a SiteEntry to the fields of one record and back, and deletes a site along with its files.
 * The field order stands twice, as indexes in ReadSite and as the list in SiteRecordText, and the
 * two must agree. DeleteSite reads SiteTable but does not change it.
 */
#include "storage/site_store.h"

#include <string>
#include <vector>

#include "core/error_step.h"
#include "core/globals.h"
#include "core/text.h"
#include "storage/message_store.h"
#include "storage/record_fields.h"
#include "storage/record_store.h"
#include "storage/store_file.h"

namespace tdw {

int16_t ReadSite(SiteEntry& entry, int32_t n) {
  return InStep(Tr(kSiteDataErrorText), [&] {
    const RecordRead read = ReadRecord(n, kSiteStoreHeader, kSiteStoreArchive);
    if (read.result == 0) {
      const std::vector<std::string> fields = SplitFields(read.text);
      entry.urlFollow = CheckedFieldAt(fields, 0);
      entry.excluded = CheckedFieldAt(fields, 1);
      entry.noProxy = CheckedFieldAt(fields, 2);
      entry.lastModified = FieldAt(fields, 3);
      entry.name = FieldAt(fields, 4);
      entry.address = FieldAt(fields, 5);
      // An entry reused for several reads keeps the previous record's plugin name when this one
      // has only six fields.
      if (fields.size() >= 7) entry.pluginName = fields[6];
    }
    return read.result;
  });
}

namespace {

std::string SiteRecordText(const SiteEntry& entry) {
  return JoinFields({FlagField(entry.urlFollow), FlagField(entry.excluded),
                     FlagField(entry.noProxy), entry.lastModified, entry.name, entry.address,
                     entry.pluginName});
}

}  // namespace

void WriteSite(const SiteEntry& entry, int32_t n) { WriteSites({n}, {entry}); }

void WriteSites(const std::vector<int32_t>& numbers, const std::vector<SiteEntry>& entries) {
  InStep(Tr(kSiteDataErrorText), [&] {
    std::vector<NumberedText> records;
    records.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
      // at() stops the call before any record is written when there are fewer entries than
      // numbers; surplus entries are ignored.
      records.push_back({numbers[i], SiteRecordText(entries.at(i))});
    }
    WriteRecords(records, kSiteStoreHeader, kSiteStoreArchive);
  });
}

void DeleteSite(int32_t n) {
  // The record goes before the files, so a failure further down leaves files without a site, not a
  // site without its files.
  DeleteRecord(n, kSiteStoreHeader, kSiteStoreArchive);
  const MessageFiles files = MessageFilesOf(n);
  // The side files first: a header left behind keeps its name from a new site that would
  // otherwise find them.
  for (const std::string& file : SideFilesFor(SiteTable.at(static_cast<size_t>(n)).name)) {
    InStep(Tr(kTextCannotDelete, {DataDir + file}), [&] {
      // DeleteStoreFile fails on a missing file, so a side file the site never had must be
      // skipped.
      if (StoreFileExists(DataDir + file)) DeleteStoreFile(DataDir + file);
    });
  }
  for (const std::string& file : {files.header, files.archive}) {
    InStep(Tr(kTextCannotDelete, {file}), [&] {
      if (StoreFileExists(DataDir + file)) DeleteStoreFileNamed(file);
    });
  }
}

}  // namespace tdw
