// The message history of a site: one PopupInfo per record, 0 the oldest, in "MSG" + site name +
// ".HED"/".ARC". The file names follow the site's current name in SiteTable. Layout:
// docs/store-format.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/ui_text.h"

namespace tdw {

inline constexpr const char* kMessageHeaderTemplate = "MSG.HED";
inline constexpr const char* kMessageArchiveTemplate = "MSG.ARC";
inline constexpr UiText kMessageDataErrorText =
    TDW_TEXT("MessageStore", "ポップアップ情報の入出力時に異常が発生しました。");

// The number a posting's kind is stored as: 0 plain, 1 sends a file, 2 sends an address, 4 a
// notice. A stored number that is none of these reads as a plain posting.
int16_t KindNumber(PostingKind kind);

// The bare file names (without DataDir) of one message store.
struct MessageFiles {
  std::string header;
  std::string archive;
};

// The files of the history of a site named `siteName`: each template cut at its first ".", with
// the name put in between ("MSG.HED" for site ABC gives "MSGABC.HED"). A name holding "/" is
// refused (error 75): it would lead the path out of the data folder.
MessageFiles MessageFilesFor(const std::string& siteName);
// The files of the site in SiteTable row s (error 9 when there is no such row).
MessageFiles MessageFilesOf(int32_t s);

// The side files of our own that stand beside a site's history (docs/history-side-files.md): named
// after the site by the same rule, and going wherever its message files go. A rename copies them
// before the message files, so that whole message files under the new name mean whole side files
// too; a site's removal deletes them before its message files, so that no site's name ever finds
// side files of another; a history set aside takes them along. Start-up removes those whose history
// is gone.
inline constexpr const char* kSeenPostingsTemplate = "MSG.IDS";  // storage/seen_postings_file.h
inline constexpr const char* kUnreadStateTemplate = "MSG.UNR";   // storage/unread_state_file.h
// The bare names of the side files of a site named `siteName`, in the order they are copied.
std::vector<std::string> SideFilesFor(const std::string& siteName);
// The templates of every side file.
std::vector<std::string> SideFileTemplates();
// The bare name of one file of a site named `siteName`, by the rule of MessageFilesFor.
std::string SiteFileName(const std::string& templateName, const std::string& siteName);
// One file by the same rule, for any template: MessageFileName(kMessageHeaderTemplate, s) is
// MessageFilesOf(s).header.
std::string MessageFileName(const std::string& templateName, int32_t s);

// Stores the record as message record n of site s (replacing entry n or adding it at n = the
// entry count).
void WriteMessage(const PopupInfo& record, int32_t n, int32_t s);

// 0: record filled; -1: entry n is deleted or empty; -2: no entry n. The record is left unchanged
// for -1 and -2; a damaged record fails with the message-data text.
int16_t ReadMessage(PopupInfo& record, int32_t n, int32_t s);

// The record as ReadMessage gives it back once WriteMessage has stored it (see StoredText): what
// a fetched posting is compared with the history as. Reads no file.
PopupInfo StoredMessage(const PopupInfo& record);

// A digest of every field of the record, the same in every run of every build: what the side files
// name a posting of the history by. Equal records have equal digests.
uint64_t PostingDigest(const PopupInfo& record);

// Deletes message record n of site s; the later records move one number down.
void DeleteMessage(int32_t n, int32_t s);

// A readable record and its record number.
struct NumberedMessage {
  int32_t number = 0;
  PopupInfo record;
};

// Which records the search for the newest one takes: every kind, or postings only (notices, Kind
// 4, passed over).
enum class MessageKinds { kAny, kPostingsOnly };

// The readable record of site s with the highest number below `below`, of the kinds asked for;
// deleted and empty entries are passed over, a damaged record fails. nullopt when there is none.
std::optional<NumberedMessage> NewestMessageBelow(int32_t s, int32_t below, MessageKinds kinds);
// The same over the whole store.
std::optional<NumberedMessage> NewestMessage(int32_t s, MessageKinds kinds);

// The UpdateDateTime of the newest readable record of any kind; "" when there is none.
std::string LastUpdateDate(int32_t s);

}  // namespace tdw
