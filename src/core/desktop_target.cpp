#include "core/desktop_target.h"

#include <algorithm>

#include "core/messages.h"
#include "core/openable_file.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/ui_text.h"

namespace tdw {

namespace {

constexpr std::string_view kMailtoScheme = "mailto:";
constexpr std::string_view kLocalFileUrl = "file:///";

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

// The scheme of a URL in small letters: what stands before its first ":", a letter followed by
// letters, digits, "+", "-" and "."; "" when there is none. In "host:8080/path" the ":" is
// followed by a port, not by the rest of a URL: such a text has no scheme.
std::string SchemeOf(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(text[0])) return "";
  const std::string_view scheme = text.substr(0, colon);
  const bool wellFormed = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return IsAsciiAlnum(c) || c == '+' || c == '-' || c == '.';
  });
  if (!wellFormed) return "";
  const std::string_view rest = text.substr(colon + 1);
  const std::string_view port = rest.substr(0, rest.find('/'));
  if (!port.empty() && AllDigits(port)) return "";
  return AsciiLower(scheme);
}

// An http or https URL with something after its "//", its scheme in small letters. Without a
// scheme (when one is not required) the text is an http address.
std::optional<std::string> WebAddress(std::string_view text, bool schemeRequired) {
  const std::string scheme = SchemeOf(text);
  if (scheme.empty()) {
    // A text that starts with "/" is a path, not a host.
    if (schemeRequired || text.front() == '/') return std::nullopt;
    return "http://" + std::string(text);
  }
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string_view rest = text.substr(scheme.size() + 1);
  if (rest.substr(0, 2) != "//" || rest.size() == 2) return std::nullopt;
  return scheme + ":" + std::string(rest);
}

bool IsBeyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Characters of the part before "@": letters, digits and the plain symbols of a mail address.
// "?", "#", "%", "/", ",", ";" and the like would let mailto: carry more than an address.
bool IsLocalPartCharacter(char c) {
  return IsAsciiAlnum(c) || IsBeyondAscii(c) ||
         std::string_view(".!$&'*+-=^_`{|}~").find(c) != std::string::npos;
}

bool IsDomainCharacter(char c) {
  return IsAsciiAlnum(c) || IsBeyondAscii(c) || c == '.' || c == '-';
}

std::optional<std::string> MailAddress(std::string_view text) {
  if (StartsWithNoCase(text, kMailtoScheme)) {
    text.remove_prefix(kMailtoScheme.size());
  }
  const size_t at = text.find('@');
  if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view local = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (local.empty() || domain.empty()) return std::nullopt;
  if (!std::all_of(local.begin(), local.end(), IsLocalPartCharacter) ||
      !std::all_of(domain.begin(), domain.end(), IsDomainCharacter)) {
    return std::nullopt;
  }
  return std::string(text);
}

// A path on this machine, as a path or as a file: URL without a host; or a web address.
std::optional<std::string> SentFile(std::string_view text) {
  if (text.front() == '/') return std::string(text);
  if (StartsWithNoCase(text, kLocalFileUrl)) return std::string(text);
  return WebAddress(text, true);
}

std::string RefusalText(DesktopUse use) {
  switch (use) {
    case DesktopUse::kWebAddress:
      return Tr(TDW_TEXT("DesktopTarget", "このアドレスは開けません。"));
    case DesktopUse::kMailAddress:
      return Tr(TDW_TEXT("DesktopTarget", "このメールアドレスにはメールを送信できません。"));
    case DesktopUse::kSentFile: return Tr(TDW_TEXT("DesktopTarget", "このファイルは開けません。"));
  }
  return "";
}

bool IsLocalFile(std::string_view target) {
  return target.front() == '/' || StartsWithNoCase(target, kLocalFileUrl);
}

// Opening a local file is the file row's job, running one is not: the file itself is judged, and
// the user sees where it is before the desktop gets it.
void OpenLocalFile(std::string_view target, std::string_view text) {
  const OpenableFile file = CheckOpenableFile(target);
  if (!file.refusal.empty()) {
    ShowMessage(file.refusal + "\r\n" + std::string(text), MessageStyle::kExclamation);
    return;
  }
  const std::string question =
      Tr(TDW_TEXT("DesktopTarget", "次のファイルを開きます。よろしいですか?\r\n%1"), {file.path});
  if (ShowMessage(question, MessageStyle::kYesNo) == MessageAnswer::kYes) {
    CurrentPlatform().ShellOpen(file.path);
  }
}

}  // namespace

std::optional<std::string> DesktopTarget(std::string_view text, DesktopUse use) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty() || HasControlCharacter(trimmed)) return std::nullopt;
  std::optional<std::string> target;
  switch (use) {
    case DesktopUse::kWebAddress: target = WebAddress(trimmed, false); break;
    case DesktopUse::kMailAddress: target = MailAddress(trimmed); break;
    case DesktopUse::kSentFile: target = SentFile(trimmed); break;
  }
  // xdg-open takes a text that starts with "-" as an option of its own.
  if (target && target->front() == '-') return std::nullopt;
  return target;
}

void OpenOnDesktop(std::string_view text, DesktopUse use) {
  const std::optional<std::string> target = DesktopTarget(text, use);
  if (!target) {
    ShowMessage(RefusalText(use) + "\r\n" + std::string(text), MessageStyle::kExclamation);
    return;
  }
  if (use == DesktopUse::kSentFile && IsLocalFile(*target)) {
    OpenLocalFile(*target, text);
    return;
  }
  CurrentPlatform().ShellOpen(*target);
}

}  // namespace tdw
