// Store file bytes built straight from the layout tables of docs/store-format.md, independent of
// the code that writes them: little-endian integers, the 512-byte header, 6-byte index entries
// and 512-byte blocks (508 text bytes, space-padded, then the 4-byte link).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace tdw::test {

inline std::string Le16(int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

inline std::string Le32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
  return bytes;
}

inline int32_t TodayYmd() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// Product name padded to 30 bytes, version padded to 6, the date, 472 zero bytes.
inline std::string HeaderImage(int32_t date = TodayYmd()) {
  return "Tidewell Client" + std::string(15, ' ') + "1.14  " + Le32(date) + std::string(472, '\0');
}

inline std::string EntryImage(int16_t flag, int32_t position) {
  return Le16(flag) + Le32(position);
}

// `text` holds code page 932 bytes, at most 508 of them.
inline std::string BlockImage(const std::string& text, int32_t next) {
  return text + std::string(508 - text.size(), ' ') + Le32(next);
}

// The 1-based position of block k of an archive.
constexpr int32_t BlockPosition(int k) { return 513 + 512 * k; }

}  // namespace tdw::test
