/*
 * Turns a rollback journal into one checksummed byte string and back, and derives the journal's
 * file name from that of a store file. Writing appends field after field and ends with a checksum
 * of everything before it; reading verifies that checksum first, then takes the fields in the same
 * order through a cursor that remembers failure. The layout is spelled out once in each direction,
 * so a changed order or width has to be changed in both.
 */
#include "storage/store_journal.h"

#include "storage/record_store.h"

namespace tdw {
namespace {

constexpr std::string_view kMagic = "TDWJRNL1";

// The lowest byte goes first whatever the machine's byte order: 0x0102 at width 4 becomes 02 01 00
// 00.
void PutUnsigned(std::string& bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutText(std::string& bytes, std::string_view text) {
  PutUnsigned(bytes, text.size(), 4);
  bytes.append(text);
}

uint32_t Checksum(std::string_view bytes) {
  uint32_t hash = 2166136261U;  // FNV-1a
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619U;
  }
  return hash;
}

// Reads the journal's fields in order; any read past the end marks the whole reading as failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Unsigned(int width) {
    if (!Has(static_cast<size_t>(width))) return 0;
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      value |= uint64_t{static_cast<unsigned char>(bytes_[at_ + static_cast<size_t>(i)])}
               << (8 * i);
    }
    at_ += static_cast<size_t>(width);
    return value;
  }
  std::string Text() {
    const uint64_t length = Unsigned(4);
    if (!Has(length)) return "";
    std::string text(bytes_.substr(at_, length));
    at_ += length;
    return text;
  }
  bool Failed() const { return failed_; }
  size_t Position() const { return at_; }

 private:
  // Because at_ never passes the end, the subtraction cannot wrap, and no sum with a huge count
  // can overflow. A failure is sticky: later reads give 0 or empty text and leave at_ where it is.
  bool Has(uint64_t count) {
    if (failed_ || count > bytes_.size() - at_) failed_ = true;
    return !failed_;
  }
  std::string_view bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace

std::string JournalNameFor(const std::string& storeFileName) {
  std::string_view stem = storeFileName;
  for (const std::string_view extension : {kHeaderExtension, kArchiveExtension}) {
    if (stem.ends_with(extension)) {
      stem.remove_suffix(extension.size());
      // At most one extension comes off: A.ARC.HED gives A.ARC.JNL.
      break;
    }
  }
  return std::string(stem) + kJournalExtension;
}

std::string JournalBytes(const StoreJournal& journal) {
  std::string bytes(kMagic);
  PutText(bytes, journal.headerName);
  PutText(bytes, journal.archiveName);
  PutUnsigned(bytes, static_cast<uint64_t>(journal.headerSize), 8);
  PutUnsigned(bytes, static_cast<uint64_t>(journal.archiveSize), 8);
  PutUnsigned(bytes, journal.regions.size(), 4);
  for (const JournalRegion& region : journal.regions) {
    PutUnsigned(bytes, static_cast<uint8_t>(region.file), 1);
    PutUnsigned(bytes, static_cast<uint64_t>(region.offset), 8);
    PutText(bytes, region.bytes);
  }
  // Computed before its own four bytes are appended, so it covers the magic and every field.
  PutUnsigned(bytes, Checksum(bytes), 4);
  return bytes;
}

std::optional<StoreJournal> JournalFromBytes(std::string_view bytes) {
  if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + 4) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader checksum(bytes.substr(body.size()));
  if (checksum.Unsigned(4) != Checksum(body)) return std::nullopt;

  Reader reader(body.substr(kMagic.size()));
  StoreJournal journal;
  journal.headerName = reader.Text();
  journal.archiveName = reader.Text();
  journal.headerSize = static_cast<int64_t>(reader.Unsigned(8));
  journal.archiveSize = static_cast<int64_t>(reader.Unsigned(8));
  const uint64_t count = reader.Unsigned(4);
  // Stopping at the first failed read keeps a count larger than the data from looping on.
  for (uint64_t i = 0; i < count && !reader.Failed(); ++i) {
    JournalRegion region;
    const uint64_t file = reader.Unsigned(1);
    region.file = file == 0 ? StoreFileKind::kHeader : StoreFileKind::kArchive;
    region.offset = static_cast<int64_t>(reader.Unsigned(8));
    region.bytes = reader.Text();
    // The choice above takes every nonzero kind for the archive, so a kind such as 2 is refused
    // here.
    if (file > 1 || region.offset < 0) return std::nullopt;
    journal.regions.push_back(std::move(region));
  }
  // Bytes left over after the last region refuse the journal too.
  if (reader.Failed() || reader.Position() != body.size() - kMagic.size()) return std::nullopt;
  if (journal.headerSize < 0 || journal.archiveSize < 0) return std::nullopt;
  return journal;
}

}  // namespace tdw
