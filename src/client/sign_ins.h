// The sign-ins of sites and of the options' proxy. A site's sign-in belongs to the origin of its
// address (scheme, host and port: WebAddress::Origin) and is sent there alone; every site at that
// origin shares it. The proxy's belongs to the proxy the options name (host:port). User names are
// kept in a file of the data folder, passwords in the desktop's secret store (secrets/
// secret_store.h); when no secret service runs, a password lives in memory for the run and is asked
// for again at the next start. Format and rules: docs/sign-in.md. User-interface thread only.
#pragma once

#include <string>

#include "core/sign_in.h"

namespace tdw {

inline constexpr const char* kSignInFileName = "TDWSIGNIN.TXT";

enum class SignInKind { kSite, kProxy };

// What the options' proxy is called in the sign-ins: "host:port"; "" when no proxy is named.
std::string NamedProxyTarget();

// The sign-in kept for `target` (an origin, or a proxy's host:port); none given when there is none.
SignIn KeptSignIn(SignInKind kind, const std::string& target);

// Keeps `signIn` for `target`, or forgets the target's sign-in when none is given: the user name
// in the file, the password in the secret store. When no secret service runs, the password is
// kept for this run only, after a message that says so (once a run). A file that cannot be written
// raises AppError whose text names it; nothing is changed then.
void KeepSignIn(SignInKind kind, const std::string& target, const SignIn& signIn);

// The options saved: `signIn` is kept for the proxy they name now (NamedProxyTarget), and a sign-in
// kept for `formerTarget`, the proxy they named before, is forgotten when that was another one.
// Raises what KeepSignIn raises.
void KeepProxySignIn(const std::string& formerTarget, const SignIn& signIn);

// Start-up: every sign-in of the file, its password from the secret store; one the store cannot
// give (no secret service runs, or it holds none) is asked of the user, once the message has said
// why. A file that cannot be read leaves no sign-ins.
void LoadSignIns();

}  // namespace tdw
