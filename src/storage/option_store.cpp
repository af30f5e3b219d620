/*
 * Moves the program options between an OptionSet and record 0 of the option store, as eight fields
 * whose order the reader and the writer must share. Reading also hands back the flags as raw
 * numbers, because a bool could no longer show CheckStoredOptions that a record held, say, 7. For
 * a first run there are an empty store and a set of starting values, which reach the store only
 * through WriteOptions.
 */
#include "storage/option_store.h"

#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "core/text.h"
#include "storage/record_fields.h"
#include "storage/record_store.h"

namespace tdw {
namespace {

bool IsCheckBoxValue(int16_t flag) { return flag >= 0 && flag <= 2; }

// A check box value: 0 unchecked, 1 checked, 2 greyed.
int16_t CheckBoxValue(bool flag) { return flag ? 1 : 0; }

}  // namespace

int16_t ReadOptions(OptionSet& options) {
  StoredOptionFlags stored;
  return ReadOptions(options, stored);
}

// Each flag takes the meaning its box in the options dialog, or the site list window's popup
// box, shows: the WAV box is ticked for any number but 0, every other box only for 1.
int16_t ReadOptions(OptionSet& options, StoredOptionFlags& stored) {
  return InStep(Tr(kOptionDataErrorText), [&] {
    // Set before the read, so that results -1 and -2 leave numbers that match the options and pass
    // the flag check.
    stored = {CheckBoxValue(options.startMinimized), CheckBoxValue(options.useProxy),
              CheckBoxValue(options.useWav), CheckBoxValue(options.popupDialog)};
    const RecordRead read = ReadRecord(0, kOptionStoreHeader, kOptionStoreArchive);
    if (read.result == 0) {
      const std::vector<std::string> fields = SplitFields(read.text);
      // The raw number is kept before it shrinks to a bool: a stored 2 stays 2 here while the
      // option becomes false.
      stored.startMinimized = NumberFieldAt(fields, 0);
      options.startMinimized = stored.startMinimized == 1;
      stored.useProxy = NumberFieldAt(fields, 1);
      options.useProxy = stored.useProxy == 1;
      stored.useWav = NumberFieldAt(fields, 2);
      options.useWav = stored.useWav != 0;
      options.proxyAddress = FieldAt(fields, 3);
      options.proxyPort = FieldAt(fields, 4);
      options.reloadTime = FieldAt(fields, 5);
      options.wavFile = FieldAt(fields, 6);
      stored.popupDialog = NumberFieldAt(fields, 7);
      options.popupDialog = stored.popupDialog == 1;
    }
    return read.result;
  });
}

void WriteOptions(const OptionSet& options) {
  InStep(Tr(kOptionDataErrorText), [&] {
    // The place in this list is the index ReadOptions asks for: popupDialog stands eighth and is
    // read as field 7.
    const std::string text =
        JoinFields({FlagField(options.startMinimized), FlagField(options.useProxy),
                    FlagField(options.useWav), options.proxyAddress, options.proxyPort,
                    options.reloadTime, options.wavFile, FlagField(options.popupDialog)});
    WriteRecord(text, 0, kOptionStoreHeader, kOptionStoreArchive);
  });
}

// Every failure names itself.
void CheckStoredOptions(const OptionSet& options, const StoredOptionFlags& stored) {
  for (const int16_t flag :
       {stored.popupDialog, stored.startMinimized, stored.useProxy, stored.useWav}) {
    if (!IsCheckBoxValue(flag)) Fail(Tr(kOptionSettingsDamagedText));
  }
  if (!IsDigits(options.proxyPort, true)) Fail(Tr(kOptionSettingsDamagedText));
  if (!IsDigits(options.reloadTime, true)) Fail(Tr(kOptionSettingsDamagedText));
  // Judged by the stored number, not by options.useWav, which is also true for a stored 2.
  if (stored.useWav == 1 && !FileExists(options.wavFile)) Fail(Tr(kWavFileMissingText));
}

void CreateOptionStore() {
  // Replaces a file of that name, so options stored earlier are gone and ReadOptions gives -2
  // until WriteOptions adds record 0.
  CreateStoreFile(kOptionStoreHeader);
  CreateStoreFile(kOptionStoreArchive);
}

OptionSet FirstRunOptions() {
  OptionSet options;
  options.useWav = true;
  options.reloadTime = "10";
  options.wavFile = ArrivalSoundOf(ProgramDir());
  options.popupDialog = true;
  return options;
}

}  // namespace tdw
