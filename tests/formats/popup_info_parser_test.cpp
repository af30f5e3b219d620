/*
 * Drives ParsePopupInfo over texts that hold one or more postings: header lines of key and value,
 * an empty line, a body, and a line starting with the code-1 character before the next posting. A
 * call fills one record and moves the caller's view on to the text still to be parsed, so a caller
 * loops until the view is empty. ExpectSteps replays that loop for the table tests and compares
 * record and remaining text after each call. Each call there gets a fresh record, because the
 * parser adds to a body that is already present.
 */
#include "formats/popup_info_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"

namespace tdw {

namespace {

// One call of the parser: the record it fills and the text it hands back.
struct Step {
  // Fields a case does not name keep their defaults and are compared as well, so a value that
  // lands in the wrong field fails the case.
  PopupInfo record;
  // Compared exactly, line ends included. Line ends that close the whole document are already cut
  // off after the first call: a text ending in "d\r\n" comes back ending in "d".
  std::string rest;
};

struct Case {
  const char* name;
  std::string text;
  std::vector<Step> steps;  // the calls a caller makes until the text is empty
};

void ExpectSteps(const Case& c) {
  SCOPED_TRACE(c.name);
  // The parser moves this view, not the string, so c.text stays whole and must outlive the loop.
  std::string_view text = c.text;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    // Catches a parser that swallowed a later posting. The opposite, text left over, is caught by
    // the last step, whose expected rest is empty.
    ASSERT_FALSE(text.empty()) << "the text ran out early";
    PopupInfo record;
    ParsePopupInfo(text, record);
    EXPECT_EQ(record, c.steps[i].record);
    EXPECT_EQ(text, c.steps[i].rest);
  }
}

// Kept apart from the texts because a hex escape takes in all hex digits that follow: "\x01"
// written directly before a "b" would be read as one longer number.
const std::string kSep = "\x01";

TEST(ParsePopupInfo, HeaderLines) {
  // Only the ordinary space is trimmed. Tabs and ideographic spaces belong to the key or value, so
  // a tab before Subject makes a different, unknown key. A known key assigns its field even when
  // nothing follows the colon: "Subject:first" and then "Subject:   " leave an empty subject.
  const Case cases[] = {
      {"key case matters", "subject:a\r\nSUBJECT:b\r\n\r\n", {{PopupInfo{}, ""}}},
      {"spaces around key, colon and value are removed",
       "  Subject  :  Summer sale  \r\n\r\n",
       {{PopupInfo{.Subject = "Summer sale"}, ""}}},
      {"a tab before the key makes it unknown", "\tSubject:a\r\n\r\n", {{PopupInfo{}, ""}}},
      {"a tab in the value is kept",
       "Subject:\ta\t\r\n\r\n",
       {{PopupInfo{.Subject = "\ta\t"}, ""}}},
      {"ideographic spaces are kept around key and value",
       "Subject:\u3000a\u3000\r\n\u3000URL:x\r\n\r\n",
       {{PopupInfo{.Subject = "\u3000a\u3000"}, ""}}},
      {"colons after the first belong to the value",
       "URL:http://shop.example:8080/a:b\r\n\r\n",
       {{PopupInfo{.URL = "http://shop.example:8080/a:b"}, ""}}},
      {"a line without a colon is ignored",
       "Subject\r\nSubject:a\r\nnothing here\r\n\r\n",
       {{PopupInfo{.Subject = "a"}, ""}}},
      {"unknown keys are ignored",
       "Title:a\r\nSubject :b\r\nX-Subject:c\r\n\r\n",
       {{PopupInfo{.Subject = "b"}, ""}}},
      {"a repeated key keeps its last value",
       "Subject:first\r\nSubject:second\r\n\r\n",
       {{PopupInfo{.Subject = "second"}, ""}}},
      {"a known key with an empty value empties its field",
       "Subject:first\r\nSubject:   \r\n\r\n",
       {{PopupInfo{}, ""}}},
      {"an empty key is unknown", ":a\r\n\r\n", {{PopupInfo{}, ""}}},
      {"every key fills its own field",
       "Version:1.0\r\nSiteName:Shop\r\nAdminEMail:admin@shop.example\r\nSubject:Sale\r\n"
       "UpdateDateTime:1999/07/01 10:00:00\r\nUpdateCount:7\r\nURL:http://shop.example/\r\n"
       "UpdateURL:shop.example/new.txt\r\nSendURL:http://shop.example/sale\r\n"
       "SendFile:sale.pdf\r\n\r\n",
       {{PopupInfo{.Version = "1.0",
                   .SiteName = "Shop",
                   .AdminEMail = "admin@shop.example",
                   .Subject = "Sale",
                   .UpdateDateTime = "1999/07/01 10:00:00",
                   .UpdateCount = "7",
                   .URL = "http://shop.example/",
                   .UpdateURL = "shop.example/new.txt",
                   .SendURL = "http://shop.example/sale",
                   .SendFile = "sale.pdf",
                   .Kind = PostingKind::kSendFile},
         ""}}},
  };
  for (const Case& c : cases) ExpectSteps(c);
}

TEST(ParsePopupInfo, KindFollowsTheLastSendLine) {
  // The line decides, not its value: "SendURL:" alone sets the kind and leaves the address empty.
  // With both keys present both values are kept, so a caller has to go by Kind and cannot tell the
  // kind from which field is filled.
  const Case cases[] = {
      {"neither key", "Subject:a\r\n\r\n", {{PopupInfo{.Subject = "a"}, ""}}},
      {"SendURL",
       "SendURL:u\r\n\r\n",
       {{PopupInfo{.SendURL = "u", .Kind = PostingKind::kSendURL}, ""}}},
      {"SendFile",
       "SendFile:f\r\n\r\n",
       {{PopupInfo{.SendFile = "f", .Kind = PostingKind::kSendFile}, ""}}},
      {"SendURL then SendFile",
       "SendURL:u\r\nSendFile:f\r\n\r\n",
       {{PopupInfo{.SendURL = "u", .SendFile = "f", .Kind = PostingKind::kSendFile}, ""}}},
      {"SendFile then SendURL",
       "SendFile:f\r\nSendURL:u\r\n\r\n",
       {{PopupInfo{.SendURL = "u", .SendFile = "f", .Kind = PostingKind::kSendURL}, ""}}},
      {"an empty SendURL still sets the kind",
       "SendURL:\r\n\r\n",
       {{PopupInfo{.Kind = PostingKind::kSendURL}, ""}}},
      {"a misspelt key sets no kind", "sendurl:u\r\n\r\n", {{PopupInfo{}, ""}}},
  };
  for (const Case& c : cases) ExpectSteps(c);
}

TEST(ParsePopupInfo, BodyAndSeparators) {
  // The code-1 line separates postings only after an empty line has closed the header; inside a
  // header it is one more line without a colon and is skipped. That is why a second separator in a
  // row disappears into the next header. Line ends at the end of the text go first, then each body
  // line is written back with CR LF: "line\r\n\r\n\n\r\r\n" gives the body "line\r\n". A line
  // holding a single space is not empty and leaves the header open.
  const Case cases[] = {
      {"no empty line: header only, separators ignored",
       "Subject:a\r\n" + kSep + "\r\nSubject:b\r\nbody?\r\n",
       {{PopupInfo{.Subject = "b"}, ""}}},
      {"empty body lines keep a bare CR LF",
       "Subject:a\r\n\r\nline 1\r\n\r\nline 3\r\n",
       {{PopupInfo{.Subject = "a", .Body = "line 1\r\n\r\nline 3\r\n"}, ""}}},
      {"empty lines at the end of the text are dropped",
       "Subject:a\r\n\r\nline\r\n\r\n\n\r\r\n",
       {{PopupInfo{.Subject = "a", .Body = "line\r\n"}, ""}}},
      {"a blank line does not close the header",
       "Subject:a\r\n \r\nURL:u\r\n\r\nb\r\n",
       {{PopupInfo{.Subject = "a", .URL = "u", .Body = "b\r\n"}, ""}}},
      {"a body line may hold colons and a code-1 character after its start",
       "\r\nKey: value\x01\r\n",
       {{PopupInfo{.Body = "Key: value\x01\r\n"}, ""}}},
      {"a trailing separator yields no further posting",
       "Subject:a\r\n\r\nb\r\n" + kSep + "\r\n",
       {{PopupInfo{.Subject = "a", .Body = "b\r\n"}, ""}}},
      {"a trailing separator followed by empty lines yields no further posting",
       "Subject:a\r\n\r\nb\r\n" + kSep + "\r\n\r\n\r\n",
       {{PopupInfo{.Subject = "a", .Body = "b\r\n"}, ""}}},
      {"text after the code-1 character is lost",
       "Subject:a\r\n\r\nb\r\n" + kSep + "Subject:lost\r\nSubject:c\r\n\r\nd",
       {{PopupInfo{.Subject = "a", .Body = "b\r\n"}, "Subject:c\r\n\r\nd"},
        {PopupInfo{.Subject = "c", .Body = "d\r\n"}, ""}}},
      {"two separators in a row: the second is an ignored header line",
       "Subject:a\r\n\r\nb\r\n" + kSep + "\r\n" + kSep + "x\r\nSubject:c\r\n\r\nd\r\n",
       {{PopupInfo{.Subject = "a", .Body = "b\r\n"}, kSep + "x\r\nSubject:c\r\n\r\nd"},
        {PopupInfo{.Subject = "c", .Body = "d\r\n"}, ""}}},
      {"a separator straight after the header's empty line gives an empty body",
       "Subject:a\r\n\r\n" + kSep + "\r\nSubject:b\r\n\r\n",
       {{PopupInfo{.Subject = "a"}, "Subject:b"}, {PopupInfo{.Subject = "b"}, ""}}},
      {"a posting may start with an empty line: everything is body",
       "Subject:a\r\n\r\nb\r\n" + kSep + "\r\n\r\nSubject:c\r\n",
       {{PopupInfo{.Subject = "a", .Body = "b\r\n"}, "\r\nSubject:c"},
        {PopupInfo{.Body = "Subject:c\r\n"}, ""}}},
      {"only line ends: one record with every field empty", "\r\n\r\n\n\r", {{PopupInfo{}, ""}}},
      {"a lone empty header line", "\n", {{PopupInfo{}, ""}}},
  };
  for (const Case& c : cases) ExpectSteps(c);
}

TEST(ParsePopupInfo, LineEnds) {
  // Shared by four cases with different line ends, which shows that bodies always come out with CR
  // LF.
  const PopupInfo first{.Subject = "a", .Body = "x\r\n\r\ny\r\n"};
  // The remaining text, unlike the body, keeps the line ends it came with, as it is a piece of the
  // input. LF CR is no pair: in "Subject:a\n\rx" the LF ends the subject line and the CR is an
  // empty line, which closes the header, so x is already body.
  const Case cases[] = {
      {"CR LF",
       "Subject:a\r\n\r\nx\r\n\r\ny\r\n" + kSep + "\r\nSubject:b\r\n\r\nz\r\n",
       {{first, "Subject:b\r\n\r\nz"}, {PopupInfo{.Subject = "b", .Body = "z\r\n"}, ""}}},
      {"LF only",
       "Subject:a\n\nx\n\ny\n" + kSep + "\nSubject:b\n\nz\n",
       {{first, "Subject:b\n\nz"}, {PopupInfo{.Subject = "b", .Body = "z\r\n"}, ""}}},
      {"CR only",
       "Subject:a\r\rx\r\ry\r" + kSep + "\rSubject:b\r\rz\r",
       {{first, "Subject:b\r\rz"}, {PopupInfo{.Subject = "b", .Body = "z\r\n"}, ""}}},
      {"LF CR ends two lines", "Subject:a\n\rx\n\ry\n" + kSep + "\n\r", {{first, ""}}},
      {"no line end after the last line",
       "Subject:a\r\n\r\nx",
       {{PopupInfo{.Subject = "a", .Body = "x\r\n"}, ""}}},
  };
  for (const Case& c : cases) ExpectSteps(c);
}

TEST(ParsePopupInfo, TwoPostingExample) {
  // The second record has no SiteName and the default kind: nothing carries over from one posting
  // to the next, and a caller that wants the site's name for later postings has to keep it.
  const Case example = {
      "two postings",
      "SiteName:Corner Shop\r\nSubject:Summer sale\r\nUpdateDateTime:1999/07/01 10:00:00\r\n"
      "SendURL:http://shop.example/sale.html\r\n\r\nEverything half price.\r\n" +
          kSep +
          "\r\nSubject:Opening hours\r\nUpdateDateTime:1999/06/01 09:00:00\r\n\r\n"
          "Open on Sundays.\r\n",
      {{PopupInfo{.SiteName = "Corner Shop",
                  .Subject = "Summer sale",
                  .UpdateDateTime = "1999/07/01 10:00:00",
                  .SendURL = "http://shop.example/sale.html",
                  .Body = "Everything half price.\r\n",
                  .Kind = PostingKind::kSendURL},
        "Subject:Opening hours\r\nUpdateDateTime:1999/06/01 09:00:00\r\n\r\nOpen on Sundays."},
       {PopupInfo{.Subject = "Opening hours",
                  .UpdateDateTime = "1999/06/01 09:00:00",
                  .Body = "Open on Sundays.\r\n"},
        ""}},
  };
  ExpectSteps(example);
}

TEST(ParsePopupInfo, EmptyDocumentYieldsNoRecord) {
  // The caller loops while the text is not empty, so nothing is parsed at all; a call anyway
  // gives an empty record and an empty rest.
  std::string_view text;
  PopupInfo record;
  ParsePopupInfo(text, record);
  EXPECT_EQ(record, PopupInfo{});
  EXPECT_TRUE(text.empty());
}

TEST(ParsePopupInfo, BodyIsAppendedToWhatTheRecordHolds) {
  // The leading empty line closes the header at once, so "b" is body text. It gets its CR LF
  // although the input ends without one.
  std::string_view text = "\r\nb";
  PopupInfo record{.Body = "a\r\n"};
  ParsePopupInfo(text, record);
  EXPECT_EQ(record.Body, "a\r\nb\r\n");
}

TEST(ParsePopupInfo, ManyPostingsAllParsedInOrder) {
  std::string document;
  for (int i = 0; i < 500; ++i) {
    // The last posting ends with a separator too, so the count below also shows that no 501st,
    // empty record follows it.
    document += "Subject:" + std::to_string(i) + "\n\nbody\n" + kSep + "\n";
  }
  std::vector<std::string> subjects;
  std::string_view text = document;
  // Ends only because each call shortens the text; a call that left the view as it was would loop
  // forever.
  while (!text.empty()) {
    PopupInfo record;
    ParsePopupInfo(text, record);
    subjects.push_back(record.Subject);
  }
  ASSERT_EQ(subjects.size(), 500u);
  EXPECT_EQ(subjects.front(), "0");
  EXPECT_EQ(subjects.back(), "499");
}

}  // namespace
}  // namespace tdw
