// The texts of the program's own notices, the records of kind kNotice that a failed fetch or an
// announced address leaves in a site's history. They are stored in Japanese whatever language
// the program speaks, so that the history files are the same in every language; a window
// translates them when it shows them.
#pragma once

#include <string>

#include "core/records.h"
#include "core/ui_text.h"

namespace tdw {

// The body of a failed fetch's notice, whose subject is "Error Code: " and the status.
inline constexpr UiText kErrorNoticeBody = TDW_TEXT("Notice", "エラーが発生しました。");
inline constexpr UiText kAddressChangedSubject = TDW_TEXT("Notice", "ＵＲＬが更新されました");
inline constexpr UiText kAddressAnnouncedSubject =
    TDW_TEXT("Notice", "ＵＲＬの変更が通知されました");
inline constexpr UiText kAddressKeptLine = TDW_TEXT(
    "Notice", "このサイトはＵＲＬを自動的に更新しない設定のため、ＵＲＬは変更していません。");
inline constexpr UiText kAddressKeptSecureLine =
    TDW_TEXT("Notice",
             "このサイトは HTTPS で受信しているため、暗号化されない http:// のＵＲＬには"
             "変更していません。");

// The record as a window shows it: a notice's subject and body with each line that is one of the
// texts above in the user's language; any other record as it is.
PopupInfo ShownRecord(const PopupInfo& record);

}  // namespace tdw
