/*
 * The server's side of HTTP sign-in for tests: one function writes the challenge header, the other
 * decides whether a request's headers answer it. Both work from the same requirement and, for
 * Digest, the same fixed nonce, so no state is kept between challenge and answer. The answer is
 * checked by computing the expected value from the known password and comparing it with what was
 * sent.
 */
#include "support/http_sign_in.h"

#include <openssl/evp.h>

#include <map>
#include <string_view>
#include <vector>

namespace tdw::test {
namespace {

constexpr const char* kNonce = "4f1dc0ffee";

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, in lower case as Digest needs it, since the hex text is itself hashed
    // again: 0x4f gives "4f".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

std::string Base64(const std::string& text) {
  // Four characters for every three bytes begun, and one for the NUL that EVP_EncodeBlock adds but
  // does not count: 5 bytes need 4 * 2 + 1 = 9 and give a length of 8.
  std::vector<unsigned char> out(4 * ((text.size() + 2) / 3) + 1);
  const int length =
      EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length));
}

// The value of the request's Authorization header; "" when it has none.
std::string Authorization(const std::string& headers) {
  std::string_view rest = headers;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    // The last line may lack its line end; it then takes all the rest and ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    constexpr std::string_view kName = "authorization:";
    if (line.size() > kName.size()) {
      std::string name(line.substr(0, kName.size()));
      // Header names are compared without regard to case.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name == kName) {
        const size_t value = line.find_first_not_of(' ', kName.size());
        return std::string(line.substr(value == std::string_view::npos ? line.size() : value));
      }
    }
  }
  return "";
}

// The name=value and name="value" parameters of a digest Authorization value.
std::map<std::string, std::string> DigestParameters(std::string_view text) {
  std::map<std::string, std::string> parameters;
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(" ,");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) break;
    const std::string name(text.substr(0, equals));
    text.remove_prefix(equals + 1);
    std::string value;
    // A quoted value is read up to its closing quote, not to a comma, since it may contain commas
    // itself. Without a closing quote it takes all the rest.
    if (!text.empty() && text[0] == '"') {
      const size_t close = text.find('"', 1);
      value = std::string(text.substr(1, close - 1));
      text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
    } else {
      const size_t comma = text.find(',');
      value = std::string(text.substr(0, comma));
      text.remove_prefix(comma == std::string_view::npos ? text.size() : comma);
    }
    // When a name comes twice, the later value stands.
    parameters[name] = value;
  }
  return parameters;
}

}  // namespace

std::string SignInChallenge(const SignInRequirement& requirement) {
  if (requirement.scheme == SignInScheme::kBasic) {
    return "WWW-Authenticate: Basic realm=\"" + requirement.realm + "\"";
  }
  return "WWW-Authenticate: Digest realm=\"" + requirement.realm + "\", nonce=\"" + kNonce +
         "\", qop=\"auth\", algorithm=MD5";
}

bool CarriesSignIn(const SignInRequirement& requirement, const std::string& target,
                   const std::string& headers) {
  const std::string value = Authorization(headers);
  if (requirement.scheme == SignInScheme::kBasic) {
    // The whole value must match, so there is nothing to decode.
    return value == "Basic " + Base64(requirement.user + ":" + requirement.password);
  }
  constexpr std::string_view kDigest = "Digest ";
  if (value.rfind(kDigest, 0) != 0) return false;
  // 7 is the length of "Digest ".
  std::map<std::string, std::string> p = DigestParameters(std::string_view(value).substr(7));
  // A parameter that was not sent reads as "" here and is compared like any other. The uri must be
  // the target actually requested, as it goes into the hash below.
  if (p["username"] != requirement.user || p["realm"] != requirement.realm ||
      p["nonce"] != kNonce || p["uri"] != target || p["qop"] != "auth") {
    return false;
  }
  const std::string ha1 =
      Md5Hex(requirement.user + ":" + requirement.realm + ":" + requirement.password);
  // The method is fixed, so an answer computed for anything but a GET does not match.
  const std::string ha2 = Md5Hex("GET:" + target);
  // nc and cnonce are the client's own choice and are taken as sent; "auth" can be written out
  // because qop was checked above.
  return p["response"] ==
         Md5Hex(ha1 + ":" + kNonce + ":" + p["nc"] + ":" + p["cnonce"] + ":auth:" + ha2);
}

}  // namespace tdw::test
