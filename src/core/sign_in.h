// A user name and password for HTTP basic or digest authentication, of a site or of a proxy. The
// password is a secret: it is never logged, shown, or written to a file of the program.
#pragma once

#include <string>

namespace tdw {

struct SignIn {
  std::string user;
  std::string password;

  bool Given() const { return !user.empty() || !password.empty(); }
  bool operator==(const SignIn&) const = default;
};

}  // namespace tdw
