// Character set conversion through iconv. In memory every text is UTF-8; a document fetched from
// the network may name another character set, which this decoder reads. Code page 932, the stores'
// encoding, is converted by core/cp932 alone (on top of the same converter). Thread-safe: one
// converter belongs to one thread.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tdw {

// One iconv conversion descriptor, from one character set to another. Move-less: a converter
// stays with the thread (and the object) that opened it.
class CharsetConverter {
 public:
  // Opens the conversion `from` → `to` (iconv names); IsOpen() tells whether iconv knows both.
  CharsetConverter(const char* to, const char* from);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  bool IsOpen() const;

  // Converts as much of `in` as it can and appends it to `out`. Returns 0 when all was converted,
  // else the errno that stopped it, with `in` left at the offending byte and the converter reset.
  int Convert(std::string_view& in, std::string& out);

 private:
  iconv_t cd_;
};

// `bytes` converted by a converter to UTF-8: a code unit of `unitBytes` bytes that starts no valid
// sequence (in UTF-16, an unpaired surrogate) becomes U+FFFD and is skipped, and the rest is read.
std::string DecodeToUtf8(CharsetConverter& toUtf8, std::string_view bytes, size_t unitBytes = 1);

// `bytes` in the character set of that iconv name, whose code units have `unitBytes` bytes, as
// UTF-8 (see DecodeToUtf8); nothing when iconv does not know the name.
std::optional<std::string> DecodeCharset(std::string_view bytes, const std::string& charset,
                                         size_t unitBytes = 1);

}  // namespace tdw
