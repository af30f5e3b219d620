// The option store: the program options as record 0 of "TDWOPT.HED"/"TDWOPT.ARC". Layout:
// docs/store-format.md. The global Options is the working copy; it is written whenever it changes.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/ui_text.h"

namespace tdw {

inline constexpr const char* kOptionStoreHeader = "TDWOPT.HED";
inline constexpr const char* kOptionStoreArchive = "TDWOPT.ARC";
inline constexpr UiText kOptionDataErrorText =
    TDW_TEXT("OptionStore", "オプションデータの入出力時に異常が発生しました。");
inline constexpr UiText kOptionSettingsDamagedText =
    TDW_TEXT("OptionStore", "オプション設定のデータが破損しています。");
inline constexpr UiText kWavFileMissingText =
    TDW_TEXT("OptionStore", "ＷＡＶファイルが存在しません。");

// The four flags of the option record as numbers, as the store holds them: what the load check
// judges. What each number means to the program is told in docs/store-format.md.
struct StoredOptionFlags {
  int16_t startMinimized = 0;
  int16_t useProxy = 0;
  int16_t useWav = 0;
  int16_t popupDialog = 0;
};

// 0: options filled from record 0; -1: record 0 is deleted or empty; -2: no record 0. Unchanged
// for -1 and -2; a damaged record fails with the option-data text, earlier fields already set.
int16_t ReadOptions(OptionSet& options);
// The same; `stored` gets the flags' numbers as read, or, when nothing was read, the numbers
// WriteOptions would store for the options as they stand.
int16_t ReadOptions(OptionSet& options, StoredOptionFlags& stored);

// Stores the options as record 0 (replacing it, or adding it to an empty store).
void WriteOptions(const OptionSet& options);

// Returns when options read with these stored flags are plausible: stored flags 0 to 2, port and
// reload time digits or empty, and the WAV file present while its stored flag is 1. Fails with
// the text of the first check that does not hold.
void CheckStoredOptions(const OptionSet& options, const StoredOptionFlags& stored);

// The store part of the first-run set-up: both option files made anew, holding no record.
void CreateOptionStore();

// The values the first run offers: WAV on with the arrival sound of the program's folder, reload
// time "10", popups on, everything else off or empty.
OptionSet FirstRunOptions();

}  // namespace tdw
