// What the client's start-up and tdwtool check both read from the data folder before the first
// poll, without a window: the site store (made with the built-in site when missing), the stored
// options, and every site with its message files and its list line. The failures loading goes
// past are shown through the installed Platform. User-interface thread only.
#pragma once

#include <string>

namespace tdw {

// Makes DataDir whole again after a crash, before anything is read from it: every store an
// interrupted operation left is repaired (storage/store_repair.h), temporary copies are removed,
// and the new message files of an interrupted add or rename are kept or removed
// (SettleNewSiteFiles), and side files left without their history are removed
// (RemoveStraySideFiles). Each failure is shown and the rest goes on.
void RepairDataFolder();

// True when DataDir holds both files of the store; a store missing either is made anew.
bool StoreExists(const char* header, const char* archive);

// Both site store files made anew, holding the built-in site as record 0 and as SiteTable's only
// row.
void CreateSiteStore();

// What the stored options are good for.
struct StoredOptionsCheck {
  // "" when they can be used; else the text that says why not: the failing step's own, or the
  // damaged-settings text when record 0 is deleted or empty.
  std::string fault;
  // Every stored value can be used, but the sound is on and its WAV file no longer exists.
  bool wavFileMissing = false;
  // The store holds no record 0: a first run ended before its options were confirmed (the
  // program was ended in the first-run dialog). Nothing is damaged; the options are still to be
  // entered.
  bool neverConfirmed = false;
};

// Reads the stored options into Options and checks them (CheckStoredOptions). Options may hold
// some of the stored fields when they cannot be used.
StoredOptionsCheck LoadStoredOptions();

// Every live site record into SiteTable and a line for each into the emptied site list, in record
// order; a site's message files are made when missing (EnsureMessageFiles) and its line shows the
// date of its newest posting. A record that cannot be read is shown and keeps its place as an
// excluded row without name or address, so that row, line and record numbers stay equal for the
// sites after it and no later write lands on another site's record. A site whose files or date
// fail is shown and still gets its line, without a date. A header that does not hold whole index
// entries fails every read alike: it is shown once and loading ends there. The stores stay open
// for the whole load (StoreSession).
void LoadSites();

}  // namespace tdw
