#include "support/fake_platform.h"

#include <gtest/gtest.h>

namespace tdw::test {

void FakePlatform::ExpectMessage(std::string prompt, int16_t style, int16_t answer) {
  expected_.push_back({std::move(prompt), style, answer});
}

void FakePlatform::ExpectAnyMessage(int16_t style, int16_t answer) {
  expected_.push_back({"", style, answer, true});
}

int16_t FakePlatform::MessageBox(const std::string& prompt, int16_t style,
                                 const std::string& caption) {
  messages.push_back({prompt, style, caption});
  if (onMessageBox) onMessageBox();
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected message box (style " << style << "): " << prompt;
    return kAnswerCancel;
  }
  const Expected next = expected_.front();
  expected_.pop_front();
  if (!next.anyPrompt) {
    EXPECT_EQ(next.prompt, prompt);
  }
  EXPECT_EQ(next.style, style);
  return next.answer;
}

void FakePlatform::DoEvents() {
  ++doEventsCalls;
  if (onDoEvents) onDoEvents();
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

void FakePlatform::ShowPopup(const PopupInfo& record, int32_t site, int32_t moreArrived) {
  popups.push_back({record, site, moreArrived});
  events.emplace_back("popup");
}

int32_t FakePlatform::OpenWindowCount() { return static_cast<int32_t>(openWindows.size()); }

void FakePlatform::CloseOtherWindows() {
  ++closeOtherWindowsCalls;
  openWindows.clear();
}

}  // namespace tdw::test
