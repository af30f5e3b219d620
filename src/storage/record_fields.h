// The stored form shared by the site, option and message records: one text whose fields are each
// followed by a NUL; numbers as plain decimal text. Readers take the fields in order, so a record
// that fails leaves the fields read before the failure set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

// Each field followed by one NUL. A NUL inside a field is dropped: kept, it would shift every
// later field when the record is read back.
std::string JoinFields(std::initializer_list<std::string_view> fields);

// Field i of a split record; error 9 when the record has no field i.
const std::string& FieldAt(const std::vector<std::string>& fields, size_t i);

// Field i as a 16-bit number: optional blanks around an optional "-" and decimal digits.
// Error 13 for anything else (a fraction included), error 6 outside -32768..32767.
int16_t NumberFieldAt(const std::vector<std::string>& fields, size_t i);

// Field i as a flag that is set only when it holds 1, as a check box shows the stored number.
// Errors as NumberFieldAt.
bool CheckedFieldAt(const std::vector<std::string>& fields, size_t i);

// A number, or a flag ("1" set, "0" clear), as the stores write it.
std::string NumberField(int16_t value);
std::string FlagField(bool flag);

}  // namespace tdw
