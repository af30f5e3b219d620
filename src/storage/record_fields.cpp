/*
 * Builds and takes apart the field texts that records are made of. JoinFields ends each field with
 * a NUL, the last one too, and the readers pick fields by index from the split text, raising an
 * error for a missing or malformed one.
 */
#include "storage/record_fields.h"

#include "core/app_error.h"
#include "core/text.h"

namespace tdw {

std::string JoinFields(std::initializer_list<std::string_view> fields) {
  size_t length = 0;
  for (const std::string_view field : fields) length += field.size() + 1;
  std::string record;
  record.reserve(length);
  for (std::string_view field : fields) {
    // Copies the runs between NULs: a field of "a", NUL, "b" is stored as "ab".
    for (size_t nul = field.find('\0'); nul != std::string_view::npos; nul = field.find('\0')) {
      record.append(field.substr(0, nul));
      field.remove_prefix(nul + 1);
    }
    record.append(field);
    record += '\0';
  }
  return record;
}

const std::string& FieldAt(const std::vector<std::string>& fields, size_t i) {
  if (i >= fields.size()) RaiseError(kErrIndexOutOfRange);
  return fields[i];
}

int16_t NumberFieldAt(const std::vector<std::string>& fields, size_t i) {
  const std::string text = Trim(FieldAt(fields, i));
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
  if (digits.empty()) RaiseError(kErrTypeMismatch);
  int32_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') RaiseError(kErrTypeMismatch);
    magnitude = magnitude * 10 + (c - '0');
    // Checked at each digit so that a long number can't overflow the 32-bit magnitude. 32768
    // passes here because "-32768" is valid; without the minus it fails below.
    if (magnitude > 32768) RaiseError(kErrOverflow);
  }
  const int32_t value = negative ? -magnitude : magnitude;
  if (value > INT16_MAX) RaiseError(kErrOverflow);
  return static_cast<int16_t>(value);
}

bool CheckedFieldAt(const std::vector<std::string>& fields, size_t i) {
  return NumberFieldAt(fields, i) == 1;
}

std::string NumberField(int16_t value) { return std::to_string(value); }

std::string FlagField(bool flag) { return flag ? "1" : "0"; }

}  // namespace tdw
