#include "client/sign_ins.h"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "net/http_request.h"
#include "secrets/secret_store.h"
#include "storage/side_file.h"

namespace tdw {
namespace {

constexpr const char* kFirstLine = "TDWSIGNIN 1";
constexpr UiText kNoSecretServiceText = TDW_TEXT(
    "SignIns",
    "パスワードを保管するシークレットサービスが動いていません。パスワードはファイルには保存せず、"
    "この起動の間だけ覚えておきます。次の起動時にもう一度お尋ねします。");
// %1 is the site's or the proxy's address, %2 the user's name.
constexpr UiText kSitePasswordPrompt =
    TDW_TEXT("SignIns", "サイト %1 のユーザー %2 のパスワードを入力してください。");
constexpr UiText kProxyPasswordPrompt =
    TDW_TEXT("SignIns", "プロキシ %1 のユーザー %2 のパスワードを入力してください。");

const char* KindName(SignInKind kind) { return kind == SignInKind::kSite ? "site" : "proxy"; }

std::string Key(SignInKind kind, const std::string& target) {
  return std::string(KindName(kind)) + " " + target;
}

// A user name in the file: "%", tab and line breaks escaped, so that one line holds one sign-in.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'%', kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 0x0F]};
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct FileEntry {
  SignInKind kind;
  std::string target;
  std::string user;
};

std::vector<FileEntry> ReadFile() {
  std::vector<FileEntry> entries;
  std::ifstream in(DataDir + kSignInFileName, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return entries;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 3 || fields[1].empty() || (fields[0] != "site" && fields[0] != "proxy")) {
      continue;
    }
    entries.push_back({fields[0] == "site" ? SignInKind::kSite : SignInKind::kProxy, fields[1],
                       Unescaped(fields[2])});
  }
  return entries;
}

// The file of every sign-in in memory, replaced whole as a side file (storage/side_file.h), so
// that a crash leaves the old file or the new one.
void WriteFile() {
  std::ostringstream text;
  text << kFirstLine << '\n';
  for (const auto& [key, signIn] : SignIns) {
    const size_t blank = key.find(' ');
    const std::string target = key.substr(blank + 1);
    if (target.find_first_of("\t\r\n") != std::string::npos) continue;
    text << key.substr(0, blank) << '\t' << target << '\t' << Escaped(signIn.user) << '\n';
  }
  ReplaceSideFile(DataDir + kSignInFileName, text.str());
}

void TellNoSecretService() {
  if (NoSecretServiceTold) return;
  NoSecretServiceTold = true;
  ShowMessage(Tr(kNoSecretServiceText), MessageStyle::kExclamation);
}

// The password's name in the desktop's password manager, in the user's words: the program finds
// its passwords by their attributes and never reads the name back.
std::string Label(SignInKind kind, const std::string& target) {
  return Tr(kind == SignInKind::kSite ? TDW_TEXT("SignIns", "%1 サイト %2")
                                      : TDW_TEXT("SignIns", "%1 プロキシ %2"),
            {kProductName, target});
}

}  // namespace

std::string NamedProxyTarget() {
  const std::string host = Trim(Options.proxyAddress);
  const std::optional<long> port = ProxyPortNumber(Options.proxyPort);
  if (host.empty() || !port) return "";
  return AsciiLower(host) + ":" + std::to_string(*port);
}

SignIn KeptSignIn(SignInKind kind, const std::string& target) {
  const auto found = SignIns.find(Key(kind, target));
  return found == SignIns.end() ? SignIn{} : found->second;
}

void KeepSignIn(SignInKind kind, const std::string& target, const SignIn& signIn) {
  if (target.empty()) return;
  const std::string key = Key(kind, target);
  const auto before = SignIns.find(key);
  const std::optional<SignIn> old =
      before == SignIns.end() ? std::nullopt : std::optional<SignIn>(before->second);
  if (old == signIn || (!old && !signIn.Given())) return;
  if (signIn.Given()) {
    SignIns[key] = signIn;
  } else {
    SignIns.erase(key);
  }
  // A sign-in the file does not hold is not kept: memory goes back to what the file says.
  OnFailure(WriteFile, [&] {
    if (old) {
      SignIns[key] = *old;
    } else {
      SignIns.erase(key);
    }
  });
  const SecretKey secret{KindName(kind), target, signIn.user};
  // The old password goes first: a user name changed leaves none under the old one.
  SecretOutcome outcome = ClearSecrets(secret);
  if (outcome != SecretOutcome::kNoService && signIn.Given()) {
    outcome = StoreSecret(secret, Label(kind, target), signIn.password);
  }
  if (outcome == SecretOutcome::kNoService && signIn.Given()) TellNoSecretService();
}

void KeepProxySignIn(const std::string& formerTarget, const SignIn& signIn) {
  const std::string target = NamedProxyTarget();
  if (formerTarget != target) KeepSignIn(SignInKind::kProxy, formerTarget, {});
  KeepSignIn(SignInKind::kProxy, target, signIn);
}

void LoadSignIns() {
  SignIns.clear();
  for (const FileEntry& entry : ReadFile()) {
    SignIn signIn{entry.user, ""};
    const SecretKey key{KindName(entry.kind), entry.target, entry.user};
    const SecretOutcome outcome = LookUpSecret(key, signIn.password);
    if (outcome != SecretOutcome::kDone) {
      if (outcome == SecretOutcome::kNoService) TellNoSecretService();
      const std::string prompt =
          Tr(entry.kind == SignInKind::kSite ? kSitePasswordPrompt : kProxyPasswordPrompt,
             {entry.target, entry.user});
      signIn.password = CurrentPlatform().AskPassword(prompt, kMessageCaption).value_or("");
      // A service that runs without the password (none ran when the sign-in was kept, or the user
      // removed it there) keeps the answer, so that the next start need not ask again.
      if (outcome == SecretOutcome::kNotFound && !signIn.password.empty()) {
        StoreSecret(key, Label(entry.kind, entry.target), signIn.password);
      }
    }
    SignIns[Key(entry.kind, entry.target)] = signIn;
  }
}

}  // namespace tdw
