/*
 * Turns a site's alert rule into a PCRE2 pattern and decides with it whether a posting is
 * announced. Rule text and posting text go through the same folding, so both sides are compared in
 * one form. The matcher's constructor folds, builds and compiles once; Announces then asks
 * Matches, which searches the subject and, failing that, the body. The matcher counts abandoned
 * searches, so an answer can depend on the postings searched before. A rule that is empty or does
 * not compile leaves the matcher in kAll, and AlertRuleProblem runs the same compilation to word
 * the failure.
 */
#include "client/alert_rule.h"

// Must stand before the include: it maps the generic pcre2_ names to the 8-bit library, which
// reads the bytes of a std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <vector>

#include "core/ui_text.h"
#include "core/utf8.h"

namespace tdw {

namespace {

// The search gives up (and finds no match) past this much backtracking: an expression that
// explodes on some text costs a moment (some ten milliseconds), never the program.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 10'000;
// An expression that has exploded this often is given up on: it finds no match in any later text,
// so that a site's postings cost moments, not a moment each.
constexpr int kMostSearchesGivenUp = 3;

// Half-width katakana U+FF61 … U+FF9F and their full-width forms, in code order.
constexpr std::array<char32_t, 63> kFullWidthKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
constexpr char32_t kHalfVoicedMark = 0xFF9E;
constexpr char32_t kHalfSemiVoicedMark = 0xFF9F;

// The first range also holds kana that are already voiced, such as U+30AC, but kFullWidthKana
// yields none of those. U+30C3, the small tsu, lies inside it and takes no mark.
bool TakesVoicedMark(char32_t kana) {
  return (kana >= 0x30AB && kana <= 0x30C8 && kana != 0x30C3) ||
         (kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0);
}

// From U+30CF the plain, voiced and semi-voiced forms follow one another, so every third code is a
// plain kana: U+30CF + 2 is U+30D1.
bool TakesSemiVoicedMark(char32_t kana) {
  return kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
}

// The kana with the half-width sound mark that follows it joined; nothing when they do not join.
std::optional<char32_t> Joined(char32_t kana, char32_t mark) {
  if (mark == kHalfVoicedMark) {
    if (kana == 0x30A6) return 0x30F4;  // ウ゛ is ヴ
    if (TakesVoicedMark(kana)) return kana + 1;
  }
  if (mark == kHalfSemiVoicedMark && TakesSemiVoicedMark(kana)) return kana + 2;
  return std::nullopt;
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct ContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// The full-width blank needs no test here, since folding has already made it a plain one.
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The folded words of a words rule, each with the characters a pattern would read as syntax
// escaped, joined as alternatives.
std::string WordsPattern(std::string_view folded) {
  std::string pattern;
  std::string word;
  auto endWord = [&] {
    // Repeated or trailing blanks must not add an empty alternative, which would match every text.
    if (word.empty()) return;
    if (!pattern.empty()) pattern += '|';
    pattern += word;
    word.clear();
  };
  while (!folded.empty()) {
    const size_t length = Utf8CharLength(folded);
    const char32_t c = Utf8Decode(folded);
    if (IsBlank(c)) {
      endWord();
    } else {
      // Letters and digits stay bare because a backslash can give them a special meaning; before
      // other ASCII characters it only makes them literal. "C++ a.b" becomes C\+\+|a\.b.
      if (c < 0x80 &&
          !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        word += '\\';
      }
      word += folded.substr(0, length);
    }
    folded.remove_prefix(length);
  }
  endWord();
  return pattern;
}

// Folding comes first, so a full-width ＋ is escaped in a words rule and acts as an operator in an
// expression.
std::string PatternOf(const AlertRule& rule) {
  const std::string folded = FoldForMatching(rule.text);
  return rule.syntax == AlertSyntax::kWords ? WordsPattern(folded) : folded;
}

using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

// The compiled pattern, or the compiler's message and the offset it stopped at.
Code Compile(const std::string& pattern, std::string& message, size_t& offset) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  // PCRE2_MATCH_INVALID_UTF lets a posting with broken UTF-8 be searched instead of failing the
  // match; the pattern itself must still be valid.
  Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS | PCRE2_MATCH_INVALID_UTF, &error,
                          &errorOffset, nullptr));
  if (!code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    pcre2_get_error_message(error, buffer.data(), buffer.size());
    message = reinterpret_cast<const char*>(buffer.data());
    offset = errorOffset;
  }
  return code;
}

// Tells only that there is something to compile, not that it compiles. An empty pattern would
// match every posting.
bool Usable(const AlertRule& rule) {
  return rule.mode != AlertMode::kAll && !PatternOf(rule).empty();
}

}  // namespace

std::string FoldForMatching(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  while (!text.empty()) {
    const size_t length = Utf8CharLength(text);
    char32_t c = Utf8Decode(text);
    text.remove_prefix(length);
    if (c >= 0xFF01 && c <= 0xFF5E) {
      c = c - 0xFF01 + 0x21;
    } else if (c == 0x3000) {
      c = ' ';
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      c = kFullWidthKana[c - 0xFF61];
      // The next character is only peeked at, and consumed when it joins: U+FF76 U+FF9E becomes
      // U+30AC, while a mark that does not join is folded by itself in the next round.
      if (!text.empty()) {
        if (const std::optional<char32_t> joined = Joined(c, Utf8Decode(text))) {
          c = *joined;
          text.remove_prefix(Utf8CharLength(text));
        }
      }
    }
    AppendUtf8(folded, c);
  }
  return folded;
}

std::optional<std::string> AlertRuleProblem(const AlertRule& rule) {
  if (!Usable(rule)) return std::nullopt;
  std::string message;
  size_t offset = 0;
  const std::string pattern = PatternOf(rule);
  if (Compile(pattern, message, offset)) return std::nullopt;
  // The compiler counts bytes; the user counts characters.
  size_t characters = 0;
  // With ア( and an offset of 4 bytes, two characters are counted and position 3 is reported.
  for (std::string_view before = std::string_view(pattern).substr(0, offset); !before.empty();
       before.remove_prefix(Utf8CharLength(before))) {
    ++characters;
  }
  return Tr(TDW_TEXT("AlertRule", "正規表現が正しくありません (%1 文字目): %2"),
            {std::to_string(characters + 1), message});
}

struct AlertMatcher::Compiled {
  Code code;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
  std::unique_ptr<pcre2_match_context, ContextDeleter> context;
  int searchesGivenUp = 0;

  bool Finds(const std::string& text) {
    // Subject and body count separately: if both explode in one posting, a third failure in the
    // next posting's subject ends searching.
    if (searchesGivenUp >= kMostSearchesGivenUp) return false;
    const std::string folded = FoldForMatching(text);
    const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(folded.data()),
                                   folded.size(), 0, 0, data.get(), context.get());
    if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
        result == PCRE2_ERROR_HEAPLIMIT) {
      ++searchesGivenUp;
    }
    // Negative results cover both no match and every error.
    return result >= 0;
  }
};

AlertMatcher::AlertMatcher(const AlertRule& rule)
    : mode_(rule.mode), storeHeldBack_(rule.storeHeldBack) {
  if (!Usable(rule)) {
    // Without this, a kOnlyMatching rule lacking a pattern would announce nothing.
    mode_ = AlertMode::kAll;
    return;
  }
  std::string message;
  size_t offset = 0;
  Code code = Compile(PatternOf(rule), message, offset);
  if (!code) {
    mode_ = AlertMode::kAll;
    return;
  }
  auto compiled = std::make_unique<Compiled>();
  compiled->data.reset(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  compiled->context.reset(pcre2_match_context_create(nullptr));
  if (!compiled->data || !compiled->context) throw std::bad_alloc();
  pcre2_set_match_limit(compiled->context.get(), kMatchLimit);
  pcre2_set_depth_limit(compiled->context.get(), kDepthLimit);
  compiled->code = std::move(code);
  compiled_ = std::move(compiled);
}

// These are defined here because unique_ptr needs the complete Compiled to destroy it.
AlertMatcher::~AlertMatcher() = default;
AlertMatcher::AlertMatcher(AlertMatcher&&) noexcept = default;
AlertMatcher& AlertMatcher::operator=(AlertMatcher&&) noexcept = default;

bool AlertMatcher::Matches(const PopupInfo& posting) {
  return compiled_ && (compiled_->Finds(posting.Subject) || compiled_->Finds(posting.Body));
}

// A search given up counts as no match, so kOnlyMatching holds the posting back and kNeverMatching
// announces it.
bool AlertMatcher::Announces(const PopupInfo& posting) {
  switch (mode_) {
    case AlertMode::kAll: return true;
    case AlertMode::kOnlyMatching: return Matches(posting);
    case AlertMode::kNeverMatching: return !Matches(posting);
  }
  return true;
}

}  // namespace tdw
