// tdwtool parse, run as the real program on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/app_state_test.h"
#include "support/run_process.h"
#include "tool_test.h"

namespace tdw {
namespace {

// Each test writes the bytes of a popup file and runs the tool on its path. Records go to stdout
// as JSON lines, and a failure is told on stderr with exit status 1 and nothing on stdout.
class ParseCommandTest : public test::ToolTest {
 protected:
  test::ProcessResult Parse(const std::string& path) {
    return test::RunProcess({TDW_TOOL_PATH, "parse", path});
  }

  // Stricter than a plain split: text after the last line end fails the test. For empty output
  // start and size are both 0, which gives no records and passes.
  static std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
      lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
      start = end + 1;
    }
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(start, out.size()) << "output does not end with a line end";
    return lines;
  }
};

TEST_F(ParseCommandTest, Cp932FileGivesUtf8Records) {
  // Code page 932 bytes: 夏のセール, 全品半額～表示 (0x8160 is Microsoft's U+FF5E, and the
  // second byte of 表 is 0x5C), ﾌｧｲﾙ in half-width katakana, 営業時間 and 日曜も営業します。
  const std::string file =
      "SiteName:\x83\x5c\x83\x74\x83\x67 Shop\r\n"
      "Subject:\x89\xc4\x82\xcc\x83\x5a\x81\x5b\x83\x8b\r\n"
      "UpdateDateTime:1999/07/01 10:00:00\r\n"
      "SendFile:\xcc\xa7\xb2\xd9.txt\r\n"
      "\r\n"
      "\x91\x53\x95\x69\x94\xbc\x8a\x7a\x81\x60\x95\x5c\x8e\xa6\r\n"
      "\x01\r\n"
      "Subject:\x89\x63\x8b\xc6\x8e\x9e\x8a\xd4\r\n"
      "\r\n"
      "\x93\xfa\x97\x6a\x82\xe0\x89\x63\x8b\xc6\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n";
  const test::ProcessResult result = Parse(WriteFile("popup.txt", file));
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<nlohmann::json> records = JsonLines(result.out);
  ASSERT_EQ(records.size(), 2u);
  // The comparison covers the whole record: headers the file does not have are printed as empty
  // strings, not left out. Kind is 1 for this posting, which names a SendFile, and 0 for the next,
  // which does not.
  EXPECT_EQ(records[0], (nlohmann::json{{"Version", ""},
                                        {"SiteName", "ソフト Shop"},
                                        {"AdminEMail", ""},
                                        {"Subject", "夏のセール"},
                                        {"UpdateDateTime", "1999/07/01 10:00:00"},
                                        {"UpdateCount", ""},
                                        {"URL", ""},
                                        {"UpdateURL", ""},
                                        {"SendURL", ""},
                                        {"SendFile", "ﾌｧｲﾙ.txt"},
                                        {"Body", "全品半額～表示\r\n"},
                                        {"Kind", 1}}));
  // Records come in the order of the file, unlike the popups of a check, which start with the
  // oldest.
  EXPECT_EQ(records[1]["Subject"], "営業時間");
  EXPECT_EQ(records[1]["Body"], "日曜も営業します。\r\n");
  EXPECT_EQ(records[1]["Kind"], 0);
}

TEST_F(ParseCommandTest, FilesWithoutPostings) {
  // An empty file is no error and gives no record, whereas two bare line ends already count as one
  // posting.
  const struct {
    const char* name;
    std::string bytes;
    size_t records;
  } cases[] = {
      {"empty file", "", 0},
      {"only line ends", "\r\n\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessResult result = Parse(WriteFile("popup.txt", c.bytes));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(JsonLines(result.out).size(), c.records);
  }
}

TEST_F(ParseCommandTest, FileLongerThanSubscribersReadIsRefused) {
  // 32,703 bytes are the most a subscriber reads: one posting with a body filling the rest.
  const std::string header = "Subject:long\r\n\r\n";
  // The header is 16 bytes, so the body gets 32703 - 16 = 32687 and the file is exactly at the
  // limit.
  const std::string fits = header + std::string(32703 - header.size(), 'x');
  const test::ProcessResult whole = Parse(WriteFile("fits.txt", fits));
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  EXPECT_EQ(JsonLines(whole.out).size(), 1u);

  // One byte more makes 32704, the size the message has to state.
  const std::string path = WriteFile("long.txt", fits + "x");
  const test::ProcessResult refused = Parse(path);
  EXPECT_EQ(refused.exitStatus, 1);
  // The file is refused as a whole; the part that would still fit is not printed.
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            path + "は 32704 バイトあります。購読者が読めるのは 32703 バイトまでです。\n");
}

TEST_F(ParseCommandTest, MissingFileFailsNamingIt) {
  const std::string path = root + "absent.txt";
  const test::ProcessResult result = Parse(path);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, path + "が開けません。\n");
}

TEST_F(ParseCommandTest, FolderGivenAsTheFileFailsNamingIt) {
  // The text differs from that for a missing file: a folder is reported as unreadable, not as
  // impossible to open.
  const test::ProcessResult result = Parse(root);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, root + "が読めません。\n");
}

}  // namespace
}  // namespace tdw
