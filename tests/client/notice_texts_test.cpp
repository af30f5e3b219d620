// The program's notices are stored in Japanese in every language and shown in the user's.
#include "client/notice_texts.h"

#include <gtest/gtest.h>

#include "client/reception.h"
#include "core/globals.h"
#include "reception_fixture.h"

namespace tdw {
namespace {

// A language in which every text reads "<context>: <text>".
std::string Marked(const char* context, const char* source) {
  // The prefix shows that a text went through the translator, and under which context.
  return std::string(context) + ": " + source;
}

class NoticeTextsTest : public test::ReceptionTest {
 protected:
  void SetUp() override {
    test::ReceptionTest::SetUp();
    InstallTranslator(Marked);
  }
  void TearDown() override {
    // The translator is set for the whole program, so it is taken out again before other tests
    // run.
    InstallTranslator(nullptr);
    test::ReceptionTest::TearDown();
  }
};

TEST_F(NoticeTextsTest, ANoticeIsShownLineByLineInTheUsersLanguage) {
  struct Case {
    const char* name;
    PostingKind kind;
    const char* subject;
    const char* body;
    const char* shownSubject;
    const char* shownBody;
  };
  // A line is translated when the whole line is a notice's text and the record is a notice. One
  // more full stop or a trailing です is enough to leave it alone, and "Error Code: 404" stays too.
  // The line breaks come through unchanged.
  const Case cases[] = {
      {"a failed fetch", PostingKind::kNotice, "Error Code: 404", "エラーが発生しました。",
       "Error Code: 404", "Notice: エラーが発生しました。"},
      {"an address kept, with its line breaks", PostingKind::kNotice,
       "ＵＲＬの変更が通知されました",
       "a.example/ -> \r\nb.example/\r\n"
       "このサイトはＵＲＬを自動的に更新しない設定のため、ＵＲＬは変更していません。",
       "Notice: ＵＲＬの変更が通知されました",
       "a.example/ -> \r\nb.example/\r\n"
       "Notice: このサイトはＵＲＬを自動的に更新しない設定のため、ＵＲＬは変更していません。"},
      {"a line that only holds a notice's text stays", PostingKind::kNotice,
       "ＵＲＬが更新されました。", "エラーが発生しました。です", "ＵＲＬが更新されました。",
       "エラーが発生しました。です"},
      {"a site's posting with a notice's words stays as the site wrote it", PostingKind::kPlain,
       "ＵＲＬが更新されました", "エラーが発生しました。\n", "ＵＲＬが更新されました",
       "エラーが発生しました。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupInfo record;
    record.Kind = c.kind;
    record.Subject = c.subject;
    record.Body = c.body;
    const PopupInfo shown = ShownRecord(record);
    EXPECT_EQ(shown.Subject, c.shownSubject);
    EXPECT_EQ(shown.Body, c.shownBody);
  }
}

TEST_F(NoticeTextsTest, AnAnnouncedAddressIsStoredInJapaneseWhateverTheLanguage) {
  // The last argument makes this a site that keeps its address, as the stored notice says.
  const int32_t site = AddSite("サイト", "old.example/info.txt", false);
  PopupInfo moved = Posting("二", "2024/01/02 00:00:00");
  moved.UpdateURL = "new.example/info.txt";
  ASSERT_TRUE(StorePosting(site, moved));
  const auto history = History(site);
  // One stored posting leaves two records: the posting itself and, after it, the notice about the
  // announced address.
  ASSERT_EQ(history.size(), 2u);
  // No "Notice: " prefix although the marking translator is installed: translation belongs to
  // showing a record, not to storing it.
  EXPECT_EQ(history[1].record.Subject, "ＵＲＬの変更が通知されました");
  EXPECT_EQ(history[1].record.Body,
            "old.example/info.txt -> \r\nnew.example/info.txt\r\n"
            "このサイトはＵＲＬを自動的に更新しない設定のため、ＵＲＬは変更していません。");
}

}  // namespace
}  // namespace tdw
