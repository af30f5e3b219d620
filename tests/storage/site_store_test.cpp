/*
 * Checks how a site entry becomes one record of the record store and back, and what deleting a
 * site takes with it. An entry is written as seven NUL-ended texts in a fixed order: three flags,
 * a stamp, the name, the address and the plugin name. Reading is also tried on records put
 * straight into the files, in shapes the writer does not produce. Deletion removes the record
 * first and then the message files, whose names come from the site table.
 */
#include "storage/site_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/store_image.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

using namespace std::string_literals;

using test::BlockImage;
using test::HeaderImage;

class SiteStoreTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
  }
  void PutRecord(const std::string& cp932) const {
    PutOneRecordStore(kSiteStoreHeader, kSiteStoreArchive, cp932);
  }
};

SiteEntry Site(std::string name, std::string address) {
  SiteEntry entry;
  entry.name = std::move(name);
  entry.address = std::move(address);
  return entry;
}

TEST_F(SiteStoreTest, RecordHoldsTheSevenFieldsInStoredOrder) {
  SiteEntry entry = Site("ABC", "www.abc.example/popup.txt");
  entry.urlFollow = true;
  WriteSite(entry, 0);
  // The three leading texts are urlFollow, excluded and noProxy. The literal is split after the
  // NULs because an octal escape takes further digits: "\00" is one NUL, not a NUL and a 0.
  const std::string record =
      "1\0"
      "0\0"
      "0\0"
      "\0"
      "ABC\0"
      "www.abc.example/popup.txt\0"
      "\0"s;
  EXPECT_EQ(Bytes(kSiteStoreArchive), HeaderImage() + BlockImage(record, 0));

  entry = Site("n", "a/");
  entry.noProxy = true;
  entry.excluded = true;
  entry.lastModified = "1999/06/29 12:34:56";
  entry.pluginName = "Tool";
  WriteSite(entry, 0);
  const std::string second =
      "0\0"
      "1\0"
      "1\0"
      "1999/06/29 12:34:56\0"
      "n\0"
      "a/\0"
      "Tool\0"s;
  EXPECT_EQ(Bytes(kSiteStoreArchive).substr(512, 512), BlockImage(second, 0));
}

TEST_F(SiteStoreTest, EntriesReadBackAsWritten) {
  SiteEntry japanese = Site("ニュース速報", "news.example/i.txt");
  japanese.lastModified = "2001/01/02 03:04:05";
  japanese.urlFollow = true;
  japanese.excluded = true;
  japanese.noProxy = true;
  japanese.pluginName = "PlugA";
  SiteEntry longName = Site(std::string(700, 'n'), "x/");
  const std::vector<SiteEntry> cases = {Site("", ""), japanese, longName};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    WriteSite(cases[i], static_cast<int32_t>(i));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // The old texts show that an empty stored field overwrites what the caller had. The 700-letter
    // name makes the third record 712 bytes long, so it has to be joined from two blocks.
    SiteEntry read = Site("old", "old/");
    read.pluginName = "old";
    EXPECT_EQ(ReadSite(read, static_cast<int32_t>(i)), 0);
    EXPECT_EQ(read, cases[i]);
  }
}

TEST_F(SiteStoreTest, SixFieldRecordKeepsThePluginName) {
  PutRecord(
      "0\0"
      "1\0"
      "0\0"
      "stamp\0"
      "Six\0"
      "six.example/\0"s);
  SiteEntry entry;
  // A missing seventh field leaves pluginName as the caller set it, whereas a stored empty one
  // clears it.
  entry.pluginName = "kept";
  ASSERT_EQ(ReadSite(entry, 0), 0);
  EXPECT_TRUE(entry.excluded);
  EXPECT_EQ(entry.lastModified, "stamp");
  EXPECT_EQ(entry.name, "Six");
  EXPECT_EQ(entry.address, "six.example/");
  EXPECT_EQ(entry.pluginName, "kept");
}

// A flag is set only by the number 1, however it is written; any other number clears it.
TEST_F(SiteStoreTest, FlagTexts) {
  // Spaces around the number and a leading zero are accepted, and so are both ends of the 16-bit
  // range.
  const std::vector<std::pair<std::string, bool>> accepted = {
      {"1", true},   {"0", false},     {"-1", false},     {" 1", true},
      {"2 ", false}, {"32767", false}, {"-32768", false}, {" 01 ", true}};
  for (const auto& [text, value] : accepted) {
    SCOPED_TRACE(text);
    // The closing s turns the whole literal into a std::string; as a plain char pointer it would
    // end at its first NUL and add nothing.
    PutRecord(text +
              "\0"
              "0\0"
              "0\0"
              "\0"
              "n\0"
              "a/\0"s);
    SiteEntry entry;
    ASSERT_EQ(ReadSite(entry, 0), 0);
    EXPECT_EQ(entry.urlFollow, value);
  }
}

TEST_F(SiteStoreTest, DamagedRecordFailsWithTheSiteDataText) {
  // A record needs at least six fields, so five fail. A flag must be a whole number of 16 bits:
  // 1.0 and +1 are refused though they equal 1, and 40000 is above 32767.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"letter as flag",
       "x\0"
       "0\0"
       "0\0"
       "\0"
       "n\0"
       "a/\0"s},
      {"fraction",
       "1.0\0"
       "0\0"
       "0\0"
       "\0"
       "n\0"
       "a/\0"s},
      {"empty flag",
       "\0"
       "0\0"
       "0\0"
       "\0"
       "n\0"
       "a/\0"s},
      {"plus sign",
       "+1\0"
       "0\0"
       "0\0"
       "\0"
       "n\0"
       "a/\0"s},
      {"out of range",
       "40000\0"
       "0\0"
       "0\0"
       "\0"
       "n\0"
       "a/\0"s},
      {"five fields",
       "0\0"
       "0\0"
       "0\0"
       "\0"
       "n\0"s},
      {"no NUL at all", "0 0 0"},
  };
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    PutRecord(record);
    SiteEntry entry;
    EXPECT_EQ(FailureText([&entry] { ReadSite(entry, 0); }), Tr(kSiteDataErrorText));
  }
}

TEST_F(SiteStoreTest, FieldsBeforeTheDamagedOneAreSet) {
  PutRecord(
      "1\0"
      "1\0"
      "z\0"
      "\0"
      "n\0"
      "a/\0"s);
  // Fields are set as they are parsed, so a failure leaves a mix: two new flags but the former
  // name. A caller that needs the old entry must keep a copy.
  SiteEntry entry = Site("old", "old/");
  FailureText([&entry] { ReadSite(entry, 0); });
  EXPECT_TRUE(entry.urlFollow);
  EXPECT_TRUE(entry.excluded);
  EXPECT_EQ(entry.name, "old");
}

TEST_F(SiteStoreTest, FirstNumberPastTheLiveRecordsLeavesTheEntryUnchanged) {
  WriteSite(Site("a", "a/"), 0);
  WriteSite(Site("b", "b/"), 1);
  const SiteEntry untouched = Site("keep", "keep/");
  SiteEntry entry = untouched;
  EXPECT_EQ(ReadSite(entry, 2), -2);
  EXPECT_EQ(entry, untouched);

  // b stays in the store as a deleted entry, so the count is still 2.
  DeleteRecord(1, kSiteStoreHeader, kSiteStoreArchive);
  EXPECT_EQ(ReadSite(entry, 1), -1);
  EXPECT_EQ(entry, untouched);
  EXPECT_EQ(ReadSite(entry, 2), -2);
}

TEST_F(SiteStoreTest, NulInsideATextIsDropped) {
  // NUL ends a field in the record; kept inside the name, it would make b a field of its own and
  // push the address one place on.
  WriteSite(Site("a\0b"s, "x/"), 0);
  SiteEntry entry;
  ASSERT_EQ(ReadSite(entry, 0), 0);
  EXPECT_EQ(entry.name, "ab");
  EXPECT_EQ(entry.address, "x/");
}

// Table rows and records share the numbers 0 to 2, which requires the table to be empty at the
// start. Sites 0 and 1 get message files; site 2 has none.
class DeleteSiteTest : public SiteStoreTest {
 protected:
  void SetUp() override {
    SiteStoreTest::SetUp();
    for (const char* name : {"S0", "S1", "S2"}) {
      const auto n = static_cast<int32_t>(SiteTable.size());
      SiteTable.push_back(Site(name, std::string(name) + ".example/"));
      WriteSite(SiteTable.back(), n);
    }
    for (const int32_t s : {0, 1}) {
      CreateStoreFile(MessageFileName(kMessageHeaderTemplate, s));
      CreateStoreFile(MessageFileName(kMessageArchiveTemplate, s));
    }
  }
};

TEST_F(DeleteSiteTest, RemovesTheRecordAndTheSitesMessageFiles) {
  DeleteSite(1);
  SiteEntry entry;
  ASSERT_EQ(ReadSite(entry, 1), 0);
  EXPECT_EQ(entry.name, "S2");
  EXPECT_EQ(ReadSite(entry, 2), -1);
  EXPECT_FALSE(StoreFileExists(Path("MSGS1.HED")));
  EXPECT_FALSE(StoreFileExists(Path("MSGS1.ARC")));
  EXPECT_TRUE(StoreFileExists(Path("MSGS0.HED")));
}

TEST_F(DeleteSiteTest, SiteWithoutMessageFilesIsDeleted) {
  DeleteSite(2);
  EXPECT_EQ(EntryCount(kSiteStoreHeader), 3);
  SiteEntry entry;
  EXPECT_EQ(ReadSite(entry, 2), -1);
}

TEST_F(DeleteSiteTest, NumberTheStoreDoesNotHoldDeletesNothing) {
  SiteTable.push_back(Site("S1", "x/"));  // a row without a record: its files must stay
  const std::string hed = Bytes(kSiteStoreHeader);
  // The new row shares the name S1, and so the message files, with row 1. The store holds no
  // record 3, so the failure has to come before a file is removed.
  EXPECT_EQ(FailureText([] { DeleteSite(3); }),
            "TDWSITE.HEDで存在しないデータの読み込み処理が発生しました。");
  EXPECT_EQ(Bytes(kSiteStoreHeader), hed);
  EXPECT_TRUE(StoreFileExists(Path("MSGS1.HED")));
}

TEST_F(DeleteSiteTest, MessageFileThatCannotBeDeletedIsNamed) {
  // The fault strikes the second of the two files. By then the record and the .HED file are gone
  // and stay gone, so number 0 already gives S1.
  InjectFileFault(FileOp::kDelete, 1, EACCES, Path("MSGS0.ARC"));
  EXPECT_EQ(FailureText([] { DeleteSite(0); }), "MSGS0.ARCが削除できません。");
  EXPECT_FALSE(StoreFileExists(Path("MSGS0.HED")));
  SiteEntry entry;
  ASSERT_EQ(ReadSite(entry, 0), 0);
  EXPECT_EQ(entry.name, "S1");
}

}  // namespace
}  // namespace tdw
