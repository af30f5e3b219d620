#include "formats/encoding_guess.h"

#include <uchardet.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/charset.h"
#include "core/cp932.h"
#include "core/utf8.h"

namespace tdw {

namespace {

// uchardet decides on the start of a long document; so does the check of a Japanese reading.
constexpr size_t kSampleBytes = size_t{256} * 1024;

constexpr std::string_view kCp932 = "CP932";
constexpr std::string_view kEucJp = "EUC-JP-MS";
constexpr std::string_view kIso2022Jp = "ISO-2022-JP";
constexpr std::string_view kWindows1252 = "WINDOWS-1252";
constexpr std::string_view kUtf8 = "UTF-8";

struct DetectorFree {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

std::string UchardetGuess(std::string_view sample) {
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorFree> detector(uchardet_new());
  if (!detector || uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) {
    return {};
  }
  uchardet_data_end(detector.get());
  return uchardet_get_charset(detector.get());
}

// ISO-2022-JP is written in 7 bits and switches to JIS X 0208 with ESC $ B (or ESC $ @).
bool IsIso2022Jp(std::string_view bytes) {
  return (bytes.find("\x1B$B") != std::string_view::npos ||
          bytes.find("\x1B$@") != std::string_view::npos) &&
         std::none_of(bytes.begin(), bytes.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsJapanese(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xFF01 && c <= 0xFF5E);
}

// How strongly a decoded text reads as Japanese: the characters that stand in runs of two or more
// kana, kanji or Japanese signs, where the text has no U+FFFD (a byte sequence the encoding does
// not know) and such runs make at least half of its other characters than ASCII. 0 otherwise:
// a quotation mark of windows-1252 between two letters reads as one kanji alone.
size_t JapaneseEvidence(std::string_view text) {
  size_t nonAscii = 0;
  size_t inRuns = 0;
  size_t run = 0;
  for (size_t i = 0; i < text.size(); i += Utf8CharLength(text.substr(i))) {
    const char32_t c = Utf8Decode(text.substr(i));
    if (c == 0xFFFD) return 0;
    if (c >= 0x80) ++nonAscii;
    if (IsJapanese(c)) {
      ++run;
      continue;
    }
    if (run >= 2) inRuns += run;
    run = 0;
  }
  if (run >= 2) inRuns += run;
  return inRuns >= 2 && inRuns * 2 >= nonAscii ? inRuns : 0;
}

// The Japanese encoding that reads the sample as Japanese text best, "" when neither does.
std::string_view JapaneseReading(std::string_view sample) {
  const size_t asCp932 = JapaneseEvidence(Cp932Decode(sample));
  const size_t asEucJp = JapaneseEvidence(DecodeCharset(sample, std::string(kEucJp)).value_or(""));
  if (asCp932 == 0 && asEucJp == 0) return {};
  return asEucJp > asCp932 ? kEucJp : kCp932;
}

// The start of the document, cut before a character that the cut would split.
std::string_view SampleOf(std::string_view bytes) {
  if (bytes.size() <= kSampleBytes) return bytes;
  std::string_view sample = bytes.substr(0, kSampleBytes);
  while (!sample.empty() && static_cast<unsigned char>(sample.back()) >= 0x80) {
    sample.remove_suffix(1);
  }
  return sample;
}

}  // namespace

std::string_view GuessEncoding(std::string_view bytes) {
  if (IsIso2022Jp(bytes)) return kIso2022Jp;
  const std::string_view sample = SampleOf(bytes);
  const std::string guess = UchardetGuess(sample);
  if (guess == "SHIFT_JIS") return kCp932;
  if (guess == "EUC-JP") return kEucJp;
  if (guess == "UTF-8") return kUtf8;
  // Another guess is no candidate; short Japanese texts are often taken for a Latin one.
  const std::string_view japanese = JapaneseReading(sample);
  return japanese.empty() ? kWindows1252 : japanese;
}

}  // namespace tdw
