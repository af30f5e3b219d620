// A site's alert rule put to work: words or a regular expression (PCRE2) searched in a posting's
// subject and text, full-width and half-width forms counting as the same character (Ａ and A,
// ｶﾞ and ガ, the full-width blank and the blank) and letter case ignored. User-interface thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/site_settings.h"
#include "core/records.h"

namespace tdw {

// The text as the rules compare it: full-width ASCII as ASCII, half-width katakana as full-width
// (a following sound mark joined to its kana), the full-width blank as a blank.
std::string FoldForMatching(std::string_view text);

// Why the rule cannot be used, in the user's words ("正規表現が正しくありません。…"); nothing
// when it can. A rule of kAll, or one with no words, is always usable.
std::optional<std::string> AlertRuleProblem(const AlertRule& rule);

// Searching runs on the user-interface thread, so its cost is bounded: a search that backtracks
// past a limit finds no match, and after a few such searches the matcher finds no match in any
// text. One matcher serves one site's postings of one run.
class AlertMatcher {
 public:
  // A rule that cannot be used (AlertRuleProblem) announces every posting, as kAll does.
  explicit AlertMatcher(const AlertRule& rule);
  ~AlertMatcher();
  AlertMatcher(AlertMatcher&&) noexcept;
  AlertMatcher& operator=(AlertMatcher&&) noexcept;

  // The posting's subject or text holds a word, or the expression finds a match in one of them.
  bool Matches(const PopupInfo& posting);
  // The rule lets the posting be announced.
  bool Announces(const PopupInfo& posting);
  // A posting the rule keeps from being announced is stored all the same.
  bool StoresHeldBack() const { return storeHeldBack_; }

 private:
  struct Compiled;
  AlertMode mode_ = AlertMode::kAll;
  bool storeHeldBack_ = true;
  std::unique_ptr<Compiled> compiled_;  // none: every posting is announced
};

}  // namespace tdw
