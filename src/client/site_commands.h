// The site menu's commands that work on one row of SiteTable, given the site list line's index.
// Each shows its own questions, notices and errors through the installed Platform.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "core/ui_text.h"

namespace tdw {

inline constexpr UiText kBuiltInSiteRefusal =
    TDW_TEXT("SiteCommands", "ケルモラのサイトは更新・削除できません。");

// Site 0 is the built-in site: shows the refusal and returns true for it.
bool RefuseBuiltInSite(int32_t site);

// Opens the URL / AdminEMail of the site's last readable message record in the desktop.
void OpenHomePage(int32_t site);
void SendMailToAdmin(int32_t site);

// Removes the site after the user agreed, closing the other windows first; the rows of SiteTable,
// the list lines and the site store records stay numbered alike, also when deleting a message
// file fails after the record has left the store.
void RemoveSite(int32_t site);

}  // namespace tdw
