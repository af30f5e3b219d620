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

}  // namespace

int16_t ReadOptions(OptionSet& options) {
  return InStep(kOptionDataErrorText, [&] {
    const RecordRead read = ReadRecord(0, kOptionStoreHeader, kOptionStoreArchive);
    if (read.result == 0) {
      const std::vector<std::string> fields = SplitFields(read.text);
      options.startMinimized = NumberFieldAt(fields, 0);
      options.useProxy = NumberFieldAt(fields, 1);
      options.useWav = NumberFieldAt(fields, 2);
      options.proxyAddress = FieldAt(fields, 3);
      options.proxyPort = FieldAt(fields, 4);
      options.reloadTime = FieldAt(fields, 5);
      options.wavFile = FieldAt(fields, 6);
      options.popupDialog = NumberFieldAt(fields, 7);
    }
    return read.result;
  });
}

void WriteOptions(const OptionSet& options) {
  InStep(kOptionDataErrorText, [&] {
    const std::string text =
        JoinFields({FlagText(options.startMinimized), FlagText(options.useProxy),
                    FlagText(options.useWav), options.proxyAddress, options.proxyPort,
                    options.reloadTime, options.wavFile, FlagText(options.popupDialog)});
    WriteRecord(text, 0, kOptionStoreHeader, kOptionStoreArchive);
  });
}

// Every failure names itself.
void CheckStoredOptions() {
  for (const int16_t flag :
       {Options.popupDialog, Options.startMinimized, Options.useProxy, Options.useWav}) {
    if (!IsCheckBoxValue(flag)) Fail(kOptionSettingsDamagedText);
  }
  if (!IsDigits(Options.proxyPort, true)) Fail(kOptionSettingsDamagedText);
  if (!IsDigits(Options.reloadTime, true)) Fail(kOptionSettingsDamagedText);
  if (Options.useWav == 1 && !FileExists(Options.wavFile)) Fail(kWavFileMissingText);
}

void CreateOptionStore() {
  CreateStoreFile(kOptionStoreHeader);
  CreateStoreFile(kOptionStoreArchive);
}

OptionSet FirstRunOptions() {
  OptionSet options;
  options.useWav = 1;
  options.reloadTime = "10";
  options.wavFile = ArrivalSoundOf(ProgramDir());
  options.popupDialog = 1;
  return options;
}

}  // namespace tdw
