// Making the stores of DataDir whole again after a crash, before the program reads them: what a
// start-up does first. Each store is repaired on its own, so one that cannot be repaired keeps
// the others from nothing. User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace tdw {

struct StoreNames {
  std::string header;  // bare file names
  std::string archive;
};

// Every store DataDir holds a header, an archive or a journal of, by name order.
std::vector<StoreNames> StoresInDataDir();

// Rolls back an operation the store's journal shows as interrupted, then cuts what an append
// cut off by a power loss can leave at the end of its files (docs/store-format.md). A journal
// whose store files are gone is removed; a store missing one of its files is otherwise left
// alone.
void RepairStore(const StoreNames& store);

// Rolls back, now, every store of DataDir whose rollback after a failed operation failed as well
// in this process (open_store.h (9)), as whatever touched it next would, so that the journal a
// failed operation left does not wait for that store to be written again or for the next start.
// Only between operations: nothing while a store session is open. A store whose rollback fails
// again stays marked.
void RollBackMarkedStores();

// Removes the temporary files ("….HE~", "….AR~", and those of the histories' side files) of store
// files that were being written when the program stopped.
void RemoveTemporaryStoreFiles();

}  // namespace tdw
