/*
 * Checks the store that keeps the program's options as a single record, number 0, in a pair of
 * files: its bytes, its reading back and the judging of the values read. Each test starts from the
 * empty store the fixture makes. PutRecord brings in raw texts of the test's own choice;
 * ReadOptions fails on those it cannot parse, and otherwise hands the options and the stored flags
 * on to CheckStoredOptions, which throws on bad values and leaves the options as they are.
 */
#include "storage/option_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "storage/record_store.h"
#include "storage/store_image.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

using namespace std::string_literals;

using test::BlockImage;
using test::EntryImage;
using test::HeaderImage;

class OptionStoreTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateOptionStore();
  }
  void PutRecord(const std::string& cp932) const {
    PutOneRecordStore(kOptionStoreHeader, kOptionStoreArchive, cp932);
  }
};

TEST_F(OptionStoreTest, NewStoreHasNoRecord) {
  EXPECT_EQ(Bytes(kOptionStoreHeader), HeaderImage());
  EXPECT_EQ(Bytes(kOptionStoreArchive), HeaderImage());
  OptionSet options;
  options.reloadTime = "kept";
  EXPECT_EQ(ReadOptions(options), -2);
  EXPECT_EQ(options.reloadTime, "kept");
}

TEST_F(OptionStoreTest, FirstRunRecordHoldsTheOfferedValues) {
  const OptionSet first = FirstRunOptions();
  const std::string wav = ArrivalSoundOf(ProgramDir());
  EXPECT_EQ(first.wavFile, wav);
  WriteOptions(first);
  // Each field has to stay a literal of its own: an octal escape takes up to three digits, so a
  // "0" written right after \0 would be swallowed into the NUL.
  const std::string record =
      "0\0"
      "0\0"
      "1\0"
      "\0"
      "\0"
      "10\0"s +
      wav +
      "\0"
      "1\0"s;
  EXPECT_EQ(Bytes(kOptionStoreHeader), HeaderImage() + EntryImage(0, 513));
  EXPECT_EQ(Bytes(kOptionStoreArchive), HeaderImage() + BlockImage(record, 0));
}

TEST_F(OptionStoreTest, OptionsReadBackAsWritten) {
  OptionSet options;
  options.startMinimized = true;
  options.useProxy = true;
  options.useWav = false;
  options.proxyAddress = "proxy.example";
  options.proxyPort = "8080";
  options.reloadTime = "";
  options.wavFile = "/home/u/音.wav";
  options.popupDialog = true;
  WriteOptions(options);
  WriteOptions(options);  // replacing record 0 keeps one record
  EXPECT_EQ(EntryCount(kOptionStoreHeader), 1);
  OptionSet read;
  EXPECT_EQ(ReadOptions(read), 0);
  EXPECT_EQ(read, options);
}

TEST_F(OptionStoreTest, DeletedRecordReadsAsMinusOne) {
  WriteOptions(FirstRunOptions());
  DeleteRecord(0, kOptionStoreHeader, kOptionStoreArchive);
  OptionSet options;
  // The entry is still there but marked deleted; -2 is for a store that has no entry 0.
  EXPECT_EQ(ReadOptions(options), -1);
  EXPECT_EQ(options, OptionSet{});
}

TEST_F(OptionStoreTest, DamagedRecordFailsWithTheOptionDataText) {
  // These records cannot be turned into options: one is a field short, one has a letter where a
  // number belongs, one a number too large for its field. A flag of 3 is a readable number and is
  // left to CheckStoredOptions.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"seven fields",
       "0\0"
       "0\0"
       "1\0"
       "\0"
       "\0"
       "10\0"
       "w\0"s},
      {"letter as flag",
       "0\0"
       "0\0"
       "1\0"
       "\0"
       "\0"
       "10\0"
       "w\0"
       "y\0"s},
      {"out of range",
       "0\0"
       "99999\0"
       "1\0"
       "\0"
       "\0"
       "10\0"
       "w\0"
       "1\0"s},
  };
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    PutRecord(record);
    OptionSet options;
    EXPECT_EQ(FailureText([&options] { ReadOptions(options); }), Tr(kOptionDataErrorText));
  }
}

// The eight fields of an option record, as texts.
struct OptionFields {
  // Together with an existing wav file these defaults pass the check, so each case spoils just
  // what it changes.
  std::string startMinimized = "0";
  std::string useProxy = "0";
  std::string useWav = "1";
  std::string proxyAddress;
  std::string proxyPort = "8080";
  std::string reloadTime = "10";
  std::string wavFile;
  std::string popupDialog = "1";

  std::string Record() const {
    std::string record;
    // This is the stored order. The record holds no field names, so moving one here would feed its
    // text to another option.
    for (const std::string* field : {&startMinimized, &useProxy, &useWav, &proxyAddress, &proxyPort,
                                     &reloadTime, &wavFile, &popupDialog}) {
      record += *field;
      record += '\0';
    }
    return record;
  }
};

struct CheckCase {
  const char* name;
  // A plain function pointer, so a case cannot capture the wav path; it appends ".gone" to the
  // path already in the fields, which must be set before the change runs.
  void (*change)(OptionFields&);
  const char* failure;  // nullptr: the check passes
};

TEST_F(OptionStoreTest, CheckStoredOptionsInItsOrder) {
  const std::string wav = WriteFile("sound.wav", "RIFF");
  // The wav file has to exist only when its flag is exactly 1; with 0 or 2 a missing one passes.
  // The settings are judged before the file: the last case has both wrong and gets the settings
  // text.
  const std::vector<CheckCase> cases = {
      {"plausible", [](OptionFields&) {}, nullptr},
      {"popup flag 2", [](OptionFields& o) { o.popupDialog = "2"; }, nullptr},
      {"popup flag 3", [](OptionFields& o) { o.popupDialog = "3"; },
       kOptionSettingsDamagedText.source},
      {"minimized -1", [](OptionFields& o) { o.startMinimized = "-1"; },
       kOptionSettingsDamagedText.source},
      {"proxy 3", [](OptionFields& o) { o.useProxy = "3"; }, kOptionSettingsDamagedText.source},
      {"wav flag -1", [](OptionFields& o) { o.useWav = "-1"; }, kOptionSettingsDamagedText.source},
      {"wav flag 0", [](OptionFields& o) { o.useWav = "0"; }, nullptr},
      {"empty port", [](OptionFields& o) { o.proxyPort = ""; }, nullptr},
      {"port 1a", [](OptionFields& o) { o.proxyPort = "1a"; }, kOptionSettingsDamagedText.source},
      {"port with blanks", [](OptionFields& o) { o.proxyPort = " 80 "; }, nullptr},
      {"empty reload", [](OptionFields& o) { o.reloadTime = ""; }, nullptr},
      {"reload 1a", [](OptionFields& o) { o.reloadTime = "1a"; },
       kOptionSettingsDamagedText.source},
      {"reload -1", [](OptionFields& o) { o.reloadTime = "-1"; },
       kOptionSettingsDamagedText.source},
      {"missing wav, flag 1", [](OptionFields& o) { o.wavFile += ".gone"; },
       kWavFileMissingText.source},
      {"empty wav, flag 1", [](OptionFields& o) { o.wavFile = ""; }, kWavFileMissingText.source},
      {"missing wav, flag 0",
       [](OptionFields& o) {
         o.wavFile += ".gone";
         o.useWav = "0";
       },
       nullptr},
      {"missing wav, flag 2",
       [](OptionFields& o) {
         o.wavFile += ".gone";
         o.useWav = "2";
       },
       nullptr},
      {"bad flag before missing wav",
       [](OptionFields& o) {
         o.wavFile += ".gone";
         o.popupDialog = "3";
       },
       kOptionSettingsDamagedText.source},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    OptionFields fields;
    fields.wavFile = wav;
    c.change(fields);
    PutRecord(fields.Record());
    OptionSet options;
    StoredOptionFlags stored;
    // Reading has to succeed even in the cases that fail, as their bad values are for the check to
    // find. The flags come along as the stored numbers, since the check tells 1 from 2.
    ASSERT_EQ(ReadOptions(options, stored), 0);
    const OptionSet before = options;
    const auto check = [&] { CheckStoredOptions(options, stored); };
    if (c.failure == nullptr) {
      EXPECT_NO_THROW(check());
    } else {
      EXPECT_EQ(FailureText(check), c.failure);
    }
    EXPECT_EQ(options, before);
  }
}

TEST_F(OptionStoreTest, OptionsThatWereNotReadAreCheckedAsTheyWouldBeStored) {
  // A store without record 0 leaves the options as they were; the check then judges those.
  OptionSet options = FirstRunOptions();
  options.wavFile = DataDir + "gone.wav";
  StoredOptionFlags stored;
  ASSERT_EQ(ReadOptions(options, stored), -2);
  // No record gave these: both flags come out as 1, the number the first-run options are stored
  // with, so the check goes on to the missing wav file.
  EXPECT_EQ(stored.useWav, 1);
  EXPECT_EQ(stored.popupDialog, 1);
  EXPECT_EQ(FailureText([&] { CheckStoredOptions(options, stored); }), Tr(kWavFileMissingText));
}

}  // namespace
}  // namespace tdw
