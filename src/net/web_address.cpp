#include "net/web_address.h"

#include <curl/curl.h>
#include <idn2.h>

#include <cctype>
#include <memory>

#include "core/cp932.h"
#include "core/text.h"
#include "core/utf8.h"

namespace tdw {
namespace {

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

constexpr char kHex[] = "0123456789ABCDEF";

// A text split after its scheme (views into the text): "http" or "https" (lower case), the
// authority, and the rest (path, query and fragment).
struct AddressParts {
  std::string scheme;
  std::string_view authority;
  std::string_view rest;
};

// Nothing for a scheme other than http and https. A text without one is an http address.
std::optional<AddressParts> SplitAddress(std::string_view text) {
  AddressParts parts{"http", {}, {}};
  const size_t schemeEnd = text.find("://");
  const bool hasScheme = schemeEnd != std::string_view::npos && schemeEnd > 0 &&
                         text.substr(0, schemeEnd).find_first_of("/?#@[") == std::string_view::npos;
  if (hasScheme) {
    parts.scheme = AsciiLower(text.substr(0, schemeEnd));
    if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
    text.remove_prefix(schemeEnd + 3);
  }
  const size_t authorityEnd = std::min(text.find_first_of("/?#"), text.size());
  parts.authority = text.substr(0, authorityEnd);
  parts.rest = text.substr(authorityEnd);
  return parts;
}

// `bytes` with blanks, control characters and bytes above 0x7E percent-encoded.
void AppendEscaped(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    } else {
      out += c;
    }
  }
}

// Whether code page 932 has a form for the one character `ch` (every ASCII character).
bool HasCp932Form(std::string_view ch) {
  return static_cast<unsigned char>(ch[0]) < 0x80 || Cp932Encode(ch) != "?";
}

// The path, query and fragment as they go on the wire (libcurl refuses blanks, control characters
// and bytes above 0x7E raw, so those are percent-encoded): each character as its code page 932
// bytes, as popup information sites have always been asked, or as its UTF-8 bytes when code page
// 932 has none, as a browser asks, instead of a "?" that would begin a query.
std::string WireForm(std::string_view text) {
  std::string wire;
  while (!text.empty()) {
    const std::string_view ch = text.substr(0, Utf8CharLength(text));
    text.remove_prefix(ch.size());
    AppendEscaped(wire, HasCp932Form(ch) ? Cp932Encode(ch) : std::string(ch));
  }
  return wire;
}

// True when code page 932 gives every character of `text` back as it was.
bool Cp932Keeps(std::string_view text) { return Cp932Decode(Cp932Encode(text)) == text; }

// A part of a parsed address; "" when it has none.
std::string Part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return "";
  std::string value = text;
  curl_free(text);
  return value;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// An international host name in its ASCII form, whatever the locale (libcurl's own conversion
// follows the locale, which need not be UTF-8); nothing when it is no valid name.
std::optional<std::string> AsciiHost(const std::string& host) {
  if (IsAscii(host)) return host;
  const auto* source = reinterpret_cast<const uint8_t*>(host.c_str());
  uint8_t* converted = nullptr;
  int result = idn2_lookup_u8(source, &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  // As browsers do: names that only the older rules allow are looked up by those.
  if (result == IDN2_DISALLOWED) {
    result = idn2_lookup_u8(source, &converted, IDN2_NFC_INPUT | IDN2_TRANSITIONAL);
  }
  if (result != IDN2_OK) return std::nullopt;
  std::string ascii = reinterpret_cast<char*>(converted);
  idn2_free(converted);
  return ascii;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = AsciiLower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool IsUnreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' ||
         c == '~';
}

// Percent-escapes of unreserved characters decoded, the others in capitals.
std::string NormalizedEscapes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low < 0) {
      out += text[i];
      continue;
    }
    const auto decoded = static_cast<char>(high * 16 + low);
    if (IsUnreserved(decoded)) {
      out += decoded;
    } else {
      out += {'%', kHex[high], kHex[low]};
    }
    i += 2;
  }
  return out;
}

// A text without "//" whose first colon is followed by no port number ("javascript:…",
// "mailto:…") names a scheme of its own, not a host and port.
bool HasOtherScheme(std::string_view authority) {
  const size_t colon = authority.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == authority.size() ||
      authority.find('@') != std::string_view::npos) {
    return false;  // "user:password@host"
  }
  if (std::isalpha(static_cast<unsigned char>(authority[0])) == 0) return false;
  return std::isdigit(static_cast<unsigned char>(authority[colon + 1])) == 0;
}

WebAddressFault FaultOfUrlPart(CURLUcode code, std::string_view text, const AddressParts& parts) {
  switch (code) {
    case CURLUE_BAD_PORT_NUMBER:
      if (text.find("://") == std::string_view::npos && HasOtherScheme(parts.authority)) {
        return WebAddressFault::kScheme;
      }
      return WebAddressFault::kPort;
    case CURLUE_NO_HOST: return WebAddressFault::kNoHost;
    default: return WebAddressFault::kHost;
  }
}

// The address `text` names, or nothing with `fault` saying why.
std::optional<WebAddress> ReadWebAddress(std::string_view text, WebAddressFault& fault) {
  const std::string trimmed = Trim(text);
  const std::optional<AddressParts> parts = SplitAddress(trimmed);
  fault = !parts ? WebAddressFault::kScheme : WebAddressFault::kNoHost;
  if (!parts || parts->authority.empty()) return std::nullopt;
  const Url url(curl_url(), &curl_url_cleanup);
  if (!url) return std::nullopt;
  const std::string whole =
      parts->scheme + "://" + std::string(parts->authority) + WireForm(parts->rest);
  const CURLUcode set = curl_url_set(url.get(), CURLUPART_URL, whole.c_str(), 0);
  if (set != CURLUE_OK) {
    fault = FaultOfUrlPart(set, trimmed, *parts);
    return std::nullopt;
  }
  fault = WebAddressFault::kHost;
  const std::optional<std::string> host = AsciiHost(Part(url.get(), CURLUPART_HOST));
  if (!host || host->empty()) return std::nullopt;
  WebAddress address;
  address.secure = parts->scheme == "https";
  address.host = *host;
  const std::string port = Part(url.get(), CURLUPART_PORT);
  if (!port.empty()) {
    address.port = std::stol(port);  // libcurl's parser lets only 0 to 65535 through
    fault = WebAddressFault::kPort;
    if (address.port == 0) return std::nullopt;
  }
  address.path = Part(url.get(), CURLUPART_PATH);
  char* query = nullptr;
  if (curl_url_get(url.get(), CURLUPART_QUERY, &query, 0) == CURLUE_OK && query != nullptr) {
    address.path += "?" + std::string(query);
    curl_free(query);
  }
  address.user = Part(url.get(), CURLUPART_USER, CURLU_URLDECODE);
  address.password = Part(url.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
  fault = WebAddressFault::kNone;
  return address;
}

}  // namespace

long WebAddress::PortNumber() const {
  if (port != 0) return port;
  return secure ? 443 : 80;
}

std::string WebAddress::Url() const {
  const std::string portText = port == 0 ? "" : ":" + std::to_string(port);
  return (secure ? "https://" : "http://") + host + portText + path;
}

std::string WebAddress::Origin() const {
  return (secure ? "https://" : "http://") + AsciiLower(host) + ":" + std::to_string(PortNumber());
}

std::string WebAddress::ComparisonKey() const { return Origin() + NormalizedEscapes(path); }

std::optional<WebAddress> ParseWebAddress(std::string_view text) {
  WebAddressFault fault = WebAddressFault::kNone;
  return ReadWebAddress(text, fault);
}

WebAddressFault FaultOfWebAddress(std::string_view text) {
  WebAddressFault fault = WebAddressFault::kNone;
  ReadWebAddress(text, fault);
  return fault;
}

bool IsPlainHost(const std::string& host) {
  const Url url(curl_url(), &curl_url_cleanup);
  return url && !host.empty() &&
         curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK;
}

bool NamesNoHost(std::string_view text) {
  const std::string trimmed = Trim(text);
  const std::optional<AddressParts> parts = SplitAddress(trimmed);
  return parts && parts->authority.empty();
}

std::optional<std::string> FeedLinkAddress(std::string_view link) {
  constexpr std::string_view kFeed = "feed:";
  const std::string text = Trim(link);
  if (!StartsWithNoCase(text, kFeed)) return std::nullopt;
  std::string address = text.substr(kFeed.size());
  if (address.starts_with("//")) {
    address.insert(0, "http:");
  } else if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) {
    return std::nullopt;
  }
  if (!ParseWebAddress(address)) return std::nullopt;
  return address;
}

std::string StorableAddress(const std::string& address) {
  if (Cp932Keeps(address)) return address;
  const std::string text = Trim(address);
  const std::optional<AddressParts> parts = SplitAddress(text);
  const std::optional<WebAddress> parsed = ParseWebAddress(text);
  if (!parts || !parsed) return address;
  const size_t authorityAt = static_cast<size_t>(parts->authority.data() - text.data());
  std::string storable = text.substr(0, authorityAt);
  if (Cp932Keeps(parts->authority)) {
    storable += parts->authority;
  } else {
    storable += parsed->host + (parsed->port == 0 ? "" : ":" + std::to_string(parsed->port));
  }
  for (std::string_view rest = parts->rest; !rest.empty();) {
    const std::string_view ch = rest.substr(0, Utf8CharLength(rest));
    rest.remove_prefix(ch.size());
    if (HasCp932Form(ch)) {
      storable += ch;
    } else {
      AppendEscaped(storable, ch);
    }
  }
  return storable;
}

bool SameWebAddress(std::string_view a, std::string_view b) {
  const std::optional<WebAddress> first = ParseWebAddress(a);
  const std::optional<WebAddress> second = ParseWebAddress(b);
  if (!first || !second) return !first && !second && a == b;
  return first->ComparisonKey() == second->ComparisonKey();
}

}  // namespace tdw
