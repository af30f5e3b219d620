/*
 * Checks which texts the program passes to the desktop to open, and in what form. The table tests
 * call DesktopTarget, which turns a text and its use into a target or nothing. The later tests
 * call OpenOnDesktop on the fake platform: expected messages are announced before the call, and
 * what was opened is read from shellOpened afterwards. Sent files are tested there with real
 * files, because the file's kind, permissions and content count as well as its name.
 */
#include "core/desktop_target.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
    // A refusal needs its own branch, since a std::string must not be built from a null pointer.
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

  // Emptied so that the last check sees only what the three refused calls opened.
  platform.shellOpened.clear();
  // The message is a reason, a line break and the refused text as it was given. The reason depends
  // on the use, so each of the three uses has its own sentence here.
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

// A sent file on this machine, from real files of the test's own folder.
class SentFileTest : public test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    // The path that gets opened has its links resolved. If the temporary folder were itself
    // reached through a link, expected paths built from root would not match it.
    folder = std::filesystem::canonical(root).string() + "/";
  }

  // A file of the test's folder holding `bytes`, with these permissions; its full path.
  std::string File(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    const std::string path = WriteFile(name, bytes);
    // chmod is not narrowed by the umask as a mode given at creation is: 0641 keeps its execute
    // bit for others even under a umask of 027.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return folder + name;
  }
  // Returns the path of the link, not of the file it leads to, so a case can pass the link itself.
  // Callers give `to` as a full path.
  std::string Link(const std::string& name, const std::string& to) const {
    std::filesystem::create_symlink(to, folder + name);
    return folder + name;
  }

  std::string folder;  // root, its links followed
};

// The resolved path follows this text, so the user is asked about the file that will really be
// opened, not about the spelling that was sent.
constexpr const char* kAskToOpen = "次のファイルを開きます。よろしいですか?\r\n";

TEST_F(SentFileTest, ARegularFileOpensAsItsFullPathOnceTheUserAgrees) {
  const std::string note = File("お知らせ 1.txt", "本文\r\n");
  // The folder has to exist, because `sub/..` in the last case is a path through it.
  std::filesystem::create_directory(folder + "sub");
  // Five spellings of one file, which all have to end in the same question and the same target. In
  // the first URL the escapes are decoded as UTF-8: %E3%81%8A becomes お and %20 the space before
  // the 1.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"its path", note},
      {"a file URL", "file://" + folder + "%E3%81%8A%E7%9F%A5%E3%82%89%E3%81%9B%201.txt"},
      {"a file URL in capitals", "FILE://" + folder + "お知らせ 1.txt"},
      {"through a link", Link("link.pdf", note)},
      {"through a folder and back", folder + "sub/../お知らせ 1.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.shellOpened.clear();
    platform.ExpectMessage(kAskToOpen + note, MessageStyle::kYesNo, MessageAnswer::kYes);
    OpenOnDesktop(c.text, DesktopUse::kSentFile);
    EXPECT_EQ(platform.shellOpened, std::vector<std::string>{note});
  }
  platform.shellOpened.clear();
  // The same file opened in the first case, so only the answer can keep it closed now.
  platform.ExpectMessage(kAskToOpen + note, MessageStyle::kYesNo, MessageAnswer::kNo);
  OpenOnDesktop(note, DesktopUse::kSentFile);
  EXPECT_TRUE(platform.shellOpened.empty()) << "the user said no";
}

// A link is judged by its own name and by the file it leads to. `safe.txt` is refused because it
// leads to app.desktop, and `open.desktop` because of its own ending, although plain.txt behind it
// holds just text.
TEST_F(SentFileTest, AFileTheDesktopWouldRunOrCannotShowIsRefusedWithItsReason) {
  const std::string notFound = "このファイルは見つかりません。";
  const std::string notAFile =
      "通常のファイルではないため開けません (フォルダーや特殊なファイルです)。";
  const std::string runnable =
      "このファイルはプログラムとして実行される種類のファイルのため開けません。";
  const std::string launcher =
      File("app.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
  // Opening a pipe to read it waits for a writer, so this case would hang if the content were read
  // before the kind of file is known.
  ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0);
  // The launcher the desktop's own terminal comes with, where it is installed.
  const std::string terminal = "/usr/share/applications/debian-xterm.desktop";
  // Both bad escapes count as a file not found: %00 is a zero byte, which no path can hold, and
  // `%2.` lacks its second hex digit. A document's ending does not help a file whose content says
  // otherwise: readme.txt has the launcher's heading on its second line, notes.txt begins with #!
  // and viewer.pdf with the ELF signature. One execute bit is enough, even the last digit of 0641,
  // which is for others only.
  const struct {
    const char* name;
    std::string text;
    std::string refusal;
  } cases[] = {
      {"no such file", folder + "none.pdf", notFound},
      {"an escape for a control character", "file://" + folder + "a%00.txt", notFound},
      {"a broken escape", "file://" + folder + "a%2.txt", notFound},
      {"a folder", folder, notAFile},
      {"a pipe", folder + "pipe", notAFile},
      {"a launcher", launcher, runnable},
      {"a launcher as a file URL", "file://" + launcher, runnable},
      {"a launcher in capitals", File("APP.DESKTOP", "[Desktop Entry]\nExec=xterm\n"), runnable},
      {"a launcher by its content", File("readme.txt", "# read me\n[Desktop Entry]\nExec=xterm\n"),
       runnable},
      {"a link to a launcher", Link("safe.txt", launcher), runnable},
      {"a link named as a launcher", Link("open.desktop", File("plain.txt", "text")), runnable},
      {"a script by its ending", File("setup.sh", "echo hi\n"), runnable},
      {"a script by its first line", File("notes.txt", "#!/bin/sh\nrm -rf ~\n"), runnable},
      {"a program named as a document",
       File("viewer.pdf", std::string("\x7f"
                                      "ELF\2\1\1",
                                      7)),
       runnable},
      {"a Windows program", File("readme.exe", "MZ\x90"), runnable},
      {"a Java program", File("tool.jar", "PK\x03\x04"), runnable},
      {"a package", File("update.deb", "!<arch>\n"), runnable},
      {"an executable text", File("data.txt", "plain text\n", 0755), runnable},
      {"executable by others alone", File("other.txt", "plain text\n", 0641), runnable},
      {"the desktop's terminal", terminal, std::filesystem::exists(terminal) ? runnable : notFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal shows the text as it was given, so for a link it names the link, where the
    // question before opening shows the resolved file.
    platform.ExpectMessage(c.refusal + "\r\n" + c.text, MessageStyle::kExclamation);
    OpenOnDesktop(c.text, DesktopUse::kSentFile);
    // The list is never emptied in this test, because no case may add to it.
    EXPECT_TRUE(platform.shellOpened.empty());
  }
  if (::geteuid() != 0) {  // the superuser reads every file
    // Mode 0200 lets the owner write but not read. There is no execute bit, and the ending is a
    // plain one, so the missing read permission is the only ground left for refusing.
    const std::string unreadable = File("secret.txt", "text", 0200);
    platform.ExpectMessage("このファイルは読み取れないため開けません。\r\n" + unreadable,
                           MessageStyle::kExclamation);
    OpenOnDesktop(unreadable, DesktopUse::kSentFile);
    EXPECT_TRUE(platform.shellOpened.empty());
  }
}

}  // namespace
}  // namespace tdw
