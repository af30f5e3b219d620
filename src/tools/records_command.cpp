// tdwtool records [DIR] NAME: every index entry of the record store DIR/NAME.HED + DIR/NAME.ARC.
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "tools/record_json.h"
#include "tools/tool_command.h"

namespace tdw::tool {

// Expects the store's name without extension in args[0]; main has checked the argument count
// before this runs.
void RunRecords(const std::vector<std::string>& args) {
  const std::string header = args[0] + ".HED";
  const std::string archive = args[0] + ".ARC";
  const int32_t count = EntryCount(header);
  for (int32_t n = 0; n < count; ++n) {
    // The entry is read apart from the record because the deleted mark and position come from the
    // index, and a line is printed whatever result the record's read gives.
    const IndexEntry entry = ReadIndexEntry(header, n);
    const RecordRead read = ReadRecord(n, header, archive);
    PrintOrderedJsonLine({{"n", n},
                          {"deleted", entry.deleted != kEntryLive},
                          {"position", entry.position},
                          {"result", read.result},
                          {"text", read.text}});
  }
}

}  // namespace tdw::tool
