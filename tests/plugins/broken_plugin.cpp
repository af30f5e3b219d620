// A plugin that breaks the contract in the ways a careless plugin might, one fault per class,
// and one class ("Wide") whose unusual but valid table the host must read correctly. The test
// installs this one library under several file names, one per class.
#include <string>

#include "tidewell/plugin.h"

namespace {

constexpr int kWideColumnFirst = -1;
constexpr int kWideColumns = 11;
constexpr int kRows = 2;

struct Object {
  std::string className;
  std::string texts[kWideColumns * kRows];
  const char* cells[kWideColumns * kRows] = {};
};

Object& Self(void* self) { return *static_cast<Object*>(self); }

bool Is(void* self, const char* name) {
  return Self(self).className == std::string(name) + ".Application";
}

int LoadEnabled(void* self) { return Is(self, "Failing") ? TDW_PLUGIN_FAILED : TDW_PLUGIN_FALSE; }

// Every table has two rows; a cell holds "c<column>r<row>".
int IO(void* self, TdwPostingsTable* table, const char*, const char*, size_t) {
  if (Is(self, "Failing")) return TDW_PLUGIN_FAILED;
  Object& object = Self(self);
  const bool wide = Is(self, "Wide");
  const int first = wide ? kWideColumnFirst : 0;
  const int width = wide ? kWideColumns : TDW_COLUMN_COUNT;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < width; ++c) {
      object.texts[r * width + c] = "c" + std::to_string(first + c) + "r" + std::to_string(r);
      object.cells[r * width + c] = object.texts[r * width + c].c_str();
    }
  }
  *table = {first, width, 0, kRows, object.cells};
  if (Is(self, "EightColumns")) table->column_count = 8;
  if (Is(self, "ColumnsFromOne")) table->column_first = 1;
  if (Is(self, "RowsFromOne")) table->row_first = 1;
  if (Is(self, "NegativeRows")) table->row_count = -1;
  if (Is(self, "NoCells")) table->cells = nullptr;
  return TDW_PLUGIN_TRUE;
}

const char* NoText(void*) { return nullptr; }
const char* LastError(void* self) { return Is(self, "Failing") ? "deliberate failure" : nullptr; }
void Release(void* self) { delete static_cast<Object*>(self); }

constexpr TdwPluginFunctions kFunctions = {
    TDW_PLUGIN_ABI_VERSION, LoadEnabled, IO, NoText, NoText, NoText, LastError, Release,
};
constexpr TdwPluginFunctions kOtherVersion = {
    TDW_PLUGIN_ABI_VERSION + 1, LoadEnabled, IO, NoText, NoText, NoText, LastError, Release,
};
constexpr TdwPluginFunctions kIncomplete = {
    TDW_PLUGIN_ABI_VERSION, LoadEnabled, nullptr, NoText, NoText, NoText, LastError, Release,
};

}  // namespace

extern "C" TDW_PLUGIN_EXPORT const TdwPluginFunctions* tdw_plugin_create(uint32_t,
                                                                         const char* className,
                                                                         void** self) {
  const std::string name = className;
  if (name == "Unknown.Application") return nullptr;
  // The host cannot release an object of another contract version, so none is made for it.
  if (name == "OtherVersion.Application") return &kOtherVersion;
  auto* object = new Object;
  object->className = name;
  *self = object;
  return name == "Incomplete.Application" ? &kIncomplete : &kFunctions;
}
