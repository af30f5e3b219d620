/*
 * Turns the items of a read feed into posting records, each carrying its item's identity in a form
 * that survives the stores' encoding. AppendFeedPostings copies the records in feed order and lets
 * IdentityField rewrite each identity one character at a time.
 */
#include "client/feed_postings.h"

#include "core/cp932.h"
#include "core/utf8.h"

namespace tdw {

namespace {

void AppendEscaped(std::string_view bytes, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char byte : bytes) {
    // A byte above 0x7F can be negative as a char, and its shifted value would then index outside
    // kHex.
    const auto value = static_cast<unsigned char>(byte);
    out += '%';
    out += kHex[value >> 4];
    out += kHex[value & 0x0F];
  }
}

}  // namespace

std::string IdentityField(std::string_view identity) {
  std::string field;
  field.reserve(identity.size());
  while (!identity.empty()) {
    const std::string_view character = identity.substr(0, Utf8CharLength(identity));
    identity.remove_prefix(character.size());
    // Encoding and decoding must give the same character back, or a substitute would be stored.
    // Thus é becomes %C3%A9, and % becomes %25 so that a literal %C3 in an identity cannot be
    // mistaken for an escape.
    if (character != "%" && Cp932Decode(Cp932Encode(character)) == character) {
      field += character;
    } else {
      AppendEscaped(character, field);
    }
  }
  return field;
}

void AppendFeedPostings(const Feed& feed, std::vector<PopupInfo>& results) {
  for (const FeedItem& item : feed.items) {
    PopupInfo record = item.record;
    record.UpdateCount = IdentityField(item.identity);
    results.push_back(std::move(record));
  }
}

}  // namespace tdw
