// The desktop's secret store: the Secret Service of the session bus (GNOME Keyring, KWallet and
// others), through libsecret. It keeps the passwords of sign-ins, each under a key of three
// attributes; nothing of it touches a file of the program. Every call is a blocking round trip on
// the session bus, made from the user-interface thread at start-up or when a dialog saves. A
// service that does not answer within five seconds is taken for no service for the rest of the
// run, so that it holds the program once, and briefly.
#pragma once

#include <string>

namespace tdw {

// Whose password: "site" or "proxy", the origin or proxy it is for, and the user name.
struct SecretKey {
  std::string kind;
  std::string target;
  std::string user;
};

enum class SecretOutcome {
  kDone,       // found, stored or cleared
  kNotFound,   // the store holds no such password
  kNoService,  // no secret service answers on the session bus (or there is no session bus)
};

// The password kept under `key`, into `secret`.
SecretOutcome LookUpSecret(const SecretKey& key, std::string& secret);
// Keeps `secret` under `key` in the default collection, `label` naming it in the desktop's own
// tools, replacing what was kept there.
SecretOutcome StoreSecret(const SecretKey& key, const std::string& label,
                          const std::string& secret);
// Removes every password of key.kind and key.target, whatever its user.
SecretOutcome ClearSecrets(const SecretKey& key);

}  // namespace tdw
