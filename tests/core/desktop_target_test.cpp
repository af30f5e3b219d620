#include "core/desktop_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_state_test.h"

namespace tdw {
namespace {

struct Case {
  const char* text;
  const char* target;  // nullptr: not opened
};

void ExpectTargets(DesktopUse use, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> target = DesktopTarget(c.text, use);
    if (c.target == nullptr) {
      EXPECT_EQ(target, std::nullopt);
    } else {
      EXPECT_EQ(target, std::optional<std::string>(c.target));
    }
  }
}

TEST(DesktopTargetTest, AddressesOpenOnlyAsHttpOrHttps) {
  ExpectTargets(DesktopUse::kWebAddress,
                {
                    {"http://www.abc.example/", "http://www.abc.example/"},
                    {"https://www.abc.example/a?b=c", "https://www.abc.example/a?b=c"},
                    {"HTTP://WWW.abc.example/", "http://WWW.abc.example/"},
                    {"  http://www.abc.example/  ", "http://www.abc.example/"},
                    // Without a scheme an address is an http address, as a stored site's is.
                    {"www.abc.example/page.html", "http://www.abc.example/page.html"},
                    {"127.0.0.5:8080/info.txt", "http://127.0.0.5:8080/info.txt"},
                    {"localhost:8080", "http://localhost:8080"},
                    {"-www.abc.example", "http://-www.abc.example"},
                    {"file:///etc/passwd", nullptr},
                    {"FILE:/etc/passwd", nullptr},
                    {"javascript:alert(1)", nullptr},
                    {"mailto:admin@abc.example?attach=/etc/passwd", nullptr},
                    {"ftp://abc.example/", nullptr},
                    {"smb://abc.example/share", nullptr},
                    {"http:www.abc.example", nullptr},
                    {"http://", nullptr},
                    {"/home/user/file.txt", nullptr},
                    {"--help", "http://--help"},
                    {"", nullptr},
                    {"   ", nullptr},
                    {"http://abc.example/\nsecond line", nullptr},
                    {"http://abc.example/\tx", nullptr},
                });
}

TEST(DesktopTargetTest, MailOpensOnlyTheBareAddress) {
  ExpectTargets(DesktopUse::kMailAddress,
                {
                    {"admin@abc.example", "admin@abc.example"},
                    {"first.last+tag@mail.abc.example", "first.last+tag@mail.abc.example"},
                    {"mailto:admin@abc.example", "admin@abc.example"},
                    {"MAILTO:admin@abc.example", "admin@abc.example"},
                    {" admin@abc.example ", "admin@abc.example"},
                    {"管理者@abc.example", "管理者@abc.example"},
                    {"admin@例え.example", "admin@例え.example"},
                    {"admin@abc.example?attach=/etc/passwd", nullptr},
                    {"mailto:admin@abc.example?subject=x", nullptr},
                    {"admin@abc.example&attach=/etc/passwd", nullptr},
                    {"admin%3Fattach=x@abc.example", nullptr},
                    {"a@b@abc.example", nullptr},
                    {"admin@abc.example,other@abc.example", nullptr},
                    {"admin@abc.example;other@abc.example", nullptr},
                    {"admin@abc.example#x", nullptr},
                    {"admin@/etc/passwd", nullptr},
                    {"-admin@abc.example", nullptr},
                    {"--attach=/etc/passwd@abc.example", nullptr},
                    {"admin", nullptr},
                    {"@abc.example", nullptr},
                    {"admin@", nullptr},
                    {"http://abc.example/", nullptr},
                    {"admin@abc.example\r\nBcc: x@abc.example", nullptr},
                });
}

TEST(DesktopTargetTest, ASentFileOpensAsALocalFileOrAWebAddress) {
  ExpectTargets(DesktopUse::kSentFile,
                {
                    {"/home/user/ファイル.txt", "/home/user/ファイル.txt"},
                    {"file:///home/user/a.pdf", "file:///home/user/a.pdf"},
                    {"http://abc.example/file.zip", "http://abc.example/file.zip"},
                    {"HTTPS://abc.example/file.zip", "https://abc.example/file.zip"},
                    // A relative name has nothing to be relative to.
                    {"file.txt", nullptr},
                    {"-file.txt", nullptr},
                    {"--version", nullptr},
                    {"file://remote.example/share/a.pdf", nullptr},
                    {"mailto:admin@abc.example?attach=/etc/passwd", nullptr},
                    {"javascript:alert(1)", nullptr},
                    {"/home/user/a\nb", nullptr},
                });
}

class OpenOnDesktopTest : public test::AppStateTest {};

TEST_F(OpenOnDesktopTest, AnAllowedTextGoesToTheDesktopARefusedOneIsExplained) {
  OpenOnDesktop("www.abc.example/", DesktopUse::kWebAddress);
  EXPECT_EQ(platform.shellOpened, std::vector<std::string>{"http://www.abc.example/"});

  platform.shellOpened.clear();
  platform.ExpectMessage("このアドレスは開けません。\r\nfile:///etc/passwd",
                         MessageStyle::kExclamation);
  OpenOnDesktop("file:///etc/passwd", DesktopUse::kWebAddress);
  platform.ExpectMessage(
      "このメールアドレスにはメールを送信できません。\r\na@abc.example?attach=/etc/passwd",
      MessageStyle::kExclamation);
  OpenOnDesktop("a@abc.example?attach=/etc/passwd", DesktopUse::kMailAddress);
  platform.ExpectMessage("このファイルは開けません。\r\n-rf", MessageStyle::kExclamation);
  OpenOnDesktop("-rf", DesktopUse::kSentFile);
  EXPECT_TRUE(platform.shellOpened.empty());
}

}  // namespace
}  // namespace tdw
