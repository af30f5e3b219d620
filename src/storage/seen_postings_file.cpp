/*
 * Turns a site's 64-bit digests into lines of text and back, around the line file layer. Reading
 * parses each line; appending and replacing format through one shared helper and differ only in
 * the line file call they end in.
 */
#include "storage/seen_postings_file.h"

#include <optional>

#include "core/digest.h"
#include "core/globals.h"
#include "storage/line_file.h"
#include "storage/message_store.h"

namespace tdw {

namespace {

std::string PathFor(const std::string& siteName) {
  return DataDir + SiteFileName(kSeenPostingsTemplate, siteName);
}

std::vector<std::string> LinesOf(const std::vector<uint64_t>& digests) {
  std::vector<std::string> lines;
  lines.reserve(digests.size());
  for (const uint64_t digest : digests) lines.push_back(DigestText(digest));
  return lines;
}

}  // namespace

std::optional<std::vector<uint64_t>> ReadSeenPostings(const std::string& siteName) {
  const std::optional<std::vector<std::string>> lines =
      ReadLineFile(PathFor(siteName), kSeenPostingsFormat);
  // nullopt and an empty vector mean different things: no usable file, or a file without a
  // readable digest.
  if (!lines) return std::nullopt;
  std::vector<uint64_t> digests;
  for (const std::string& line : *lines) {
    // Dropped lines leave no gap, so an index in the result is not a line number.
    if (const std::optional<uint64_t> digest = ParseDigest(line)) digests.push_back(*digest);
  }
  return digests;
}

void AppendSeenPostings(const std::string& siteName, const std::vector<uint64_t>& digests) {
  AppendLines(PathFor(siteName), kSeenPostingsFormat, LinesOf(digests));
}

void ReplaceSeenPostings(const std::string& siteName, const std::vector<uint64_t>& digests) {
  ReplaceLineFile(PathFor(siteName), kSeenPostingsFormat, LinesOf(digests));
}

}  // namespace tdw
