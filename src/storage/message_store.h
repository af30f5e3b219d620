// The message history of a site: one PopupInfo per record, 0 the oldest, in "MSG" + site name +
// ".HED"/".ARC". The file names follow the site's current name in SiteTable. Layout:
// docs/store-format.md.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

namespace tdw {

inline constexpr const char* kMessageHeaderTemplate = "MSG.HED";
inline constexpr const char* kMessageArchiveTemplate = "MSG.ARC";
inline constexpr const char* kMessageDataErrorText =
    "ポップアップ情報の入出力時に異常が発生しました。";

// The template cut at its first ".", with the name of SiteTable row s put in between
// ("MSG.HED" for site ABC gives "MSGABC.HED"). A bare file name, without DataDir. A name holding
// "/" is refused (error 75): it would lead the path out of the data folder.
std::string MessageFileName(const std::string& templateName, int32_t s);

// Stores the record as message record n of site s (replacing entry n or adding it at n = the
// entry count).
void WriteMessage(const PopupInfo& record, int32_t n, int32_t s);

// 0: record filled; -1: entry n is deleted or empty; -2: no entry n. The record is left unchanged
// for -1 and -2; a damaged record fails with the message-data text.
int16_t ReadMessage(PopupInfo& record, int32_t n, int32_t s);

// Deletes message record n of site s; the later records move one number down.
void DeleteMessage(int32_t n, int32_t s);

// The UpdateDateTime of the readable record with the highest number; "" when there is none.
std::string LastUpdateDate(int32_t s);

}  // namespace tdw
