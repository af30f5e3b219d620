// What the loopback test server asks of a request before it answers: an HTTP sign-in, basic or
// digest (RFC 7616 with MD5 and qop=auth), checked against one user and password. Pure functions
// of the request head; any thread.
#pragma once

#include <string>

namespace tdw::test {

enum class SignInScheme { kBasic, kDigest };

struct SignInRequirement {
  SignInScheme scheme = SignInScheme::kBasic;
  std::string user;
  std::string password;
  std::string realm = "tide";
};

// The WWW-Authenticate header line (without CR LF) of the 401 that asks for the sign-in.
std::string SignInChallenge(const SignInRequirement& requirement);

// Whether the request (its target and header lines, CR LF kept) carries the sign-in: an
// Authorization header of the scheme with the right user and password (for digest, the right
// response to this server's nonce for that target).
bool CarriesSignIn(const SignInRequirement& requirement, const std::string& target,
                   const std::string& headers);

}  // namespace tdw::test
