/*
 * Plays the desktop for a test: questions are answered from queues the test fills beforehand, and
 * other requests are written to public members it reads afterwards. Both kinds of expected message
 * box share one queue, so they must be shown in the order they were announced. Sounds, popups,
 * summaries and lines told of more also go into `events`, the one record of their order among each
 * other.
 */
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tdw {

void PrintTo(MessageStyle style, std::ostream* os) {
  // Indexed by the enum's value, so the names must stand in the enum's order.
  constexpr const char* kNames[] = {"kOk",    "kStop",        "kYesNoCancel",
                                    "kYesNo", "kExclamation", "kInformation"};
  *os << "MessageStyle::" << kNames[static_cast<int>(style)];
}

void PrintTo(MessageAnswer answer, std::ostream* os) {
  constexpr const char* kNames[] = {"kOk", "kCancel", "kYes", "kNo"};
  *os << "MessageAnswer::" << kNames[static_cast<int>(answer)];
}

}  // namespace tdw

namespace tdw::test {

void FakePlatform::ExpectMessage(std::string prompt, MessageStyle style, MessageAnswer answer) {
  expected_.push_back({std::move(prompt), style, answer});
}

void FakePlatform::ExpectAnyMessage(MessageStyle style, MessageAnswer answer) {
  expected_.push_back({"", style, answer, true});
}

MessageAnswer FakePlatform::MessageBox(const std::string& prompt, MessageStyle style,
                                       const std::string& caption) {
  messages.push_back({prompt, style, caption});
  // Runs before the queue is looked at: the hook may still add the expectation for this very box,
  // and a box shown from within the hook takes the front expectation first.
  if (onMessageBox) onMessageBox();
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected message box (" << testing::PrintToString(style) << "): " << prompt;
    return MessageAnswer::kCancel;
  }
  const Expected next = expected_.front();
  expected_.pop_front();
  if (!next.anyPrompt) {
    EXPECT_EQ(next.prompt, prompt);
  }
  // A wrong prompt or style fails the test without ending the call, so the program still gets the
  // scripted answer and runs on.
  EXPECT_EQ(next.style, style);
  return next.answer;
}

std::optional<std::string> FakePlatform::AskPassword(const std::string& prompt,
                                                     const std::string&) {
  passwordPrompts.push_back(prompt);
  // A queued answer may itself be nullopt, which the caller can't tell from this case; the
  // recorded failure makes the difference.
  if (passwordAnswers.empty()) {
    ADD_FAILURE() << "unexpected password question: " << prompt;
    return std::nullopt;
  }
  std::optional<std::string> answer = passwordAnswers.front();
  passwordAnswers.pop_front();
  return answer;
}

void FakePlatform::DoEvents() {
  if (onDoEvents) onDoEvents();
}

void FakePlatform::WaitForEvents() {
  DoEvents();
  wake_.WaitFor(std::chrono::milliseconds(10));
}

void FakePlatform::BusyPointer(bool on) {
  busy = on;
  busyCalls.push_back(on);
}

void FakePlatform::PlaySound(const std::string& path) {
  soundsPlayed.push_back(path);
  events.emplace_back("sound");
}

void FakePlatform::ReplaceSiteLines(const std::vector<SiteLine>& lines) {
  // Added before the loop, so a call with no lines still leaves an empty batch. A line number out
  // of range ends the call there, with the lines before it already replaced.
  std::vector<int32_t>& batch = lineBatches.emplace_back();
  for (const SiteLine& line : lines) {
    ASSERT_GE(line.index, 0);
    ASSERT_LT(line.index, SiteLineCount());
    siteLines[static_cast<size_t>(line.index)] = line.text;
    batch.push_back(line.index);
  }
}

void FakePlatform::RemoveSiteLine(int32_t index) {
  ASSERT_GE(index, 0);
  ASSERT_LT(index, SiteLineCount());
  siteLines.erase(siteLines.begin() + index);
}

void FakePlatform::ShowPopup(const PopupInfo& record, int32_t site,
                             const std::vector<uint64_t>& unshown) {
  popups.push_back({record, site, static_cast<int32_t>(unshown.size()), unshown});
  events.emplace_back("popup");
}

bool FakePlatform::TellOfMoreArrivals(const std::vector<uint64_t>& postings) {
  // A refusal records nothing, so `toldOfMore` and "more" stand for postings that an open window
  // took.
  if (openAnnouncements == 0 || !announcementsStayOpen) return false;
  toldOfMore.insert(toldOfMore.end(), postings.begin(), postings.end());
  events.emplace_back("more");
  return true;
}

void FakePlatform::ShowHeldSummary(const HeldAnnouncements& held) {
  heldSummaries.push_back(held);
  events.emplace_back("summary");
}

int32_t FakePlatform::OpenWindowCount() { return static_cast<int32_t>(openWindows.size()); }

void FakePlatform::CloseOtherWindows() {
  ++closeOtherWindowsCalls;
  openWindows.clear();
}

}  // namespace tdw::test
