#include "storage/line_file.h"

#include "core/error_step.h"
#include "core/ui_text.h"
#include "storage/record_store.h"
#include "storage/side_file.h"
#include "storage/store_file.h"
#include "storage/store_session.h"

namespace tdw {

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

std::string FirstLine(std::string_view format) { return std::string(format) + '\n'; }

// Where the next line goes: just after the last line feed, or 0 when the file does not start with
// the format's first line (it is then written anew from its start).
int64_t AppendOffset(StoreFile& file, std::string_view format) {
  const int64_t size = file.Size();
  const std::string first = FirstLine(format);
  if (size < static_cast<int64_t>(first.size())) return 0;
  if (file.Read(0, first.size()) != first) return 0;
  if (file.Read(size - 1, 1) == "\n") return size;
  const std::string bytes = file.Read(0, static_cast<size_t>(size));
  return static_cast<int64_t>(bytes.rfind('\n') + 1);
}

// Makes the missing file in place during a store session, which syncs it and its folder at its
// end with the stores' appends: a crash before then leaves no file, an empty one or one cut short,
// which reads as its whole lines, if any.
void CreateInSession(const std::string& path, std::string_view format,
                     const std::vector<std::string>& lines) {
  InStep(Tr(kTextAccessError, {path}), [&] {
    StoreFile file(path, OpenMode::kCreateNew);
    NoteFolderUnsynced(FolderOf(path));
    NoteUnsynced(path);
    file.Write(0, FirstLine(format) + JoinLines(lines));
    file.Close();
  });
}

}  // namespace

std::optional<std::vector<std::string>> ReadLineFile(const std::string& path,
                                                     std::string_view format) {
  if (!StoreFileExists(path)) return std::nullopt;
  std::string bytes;
  InStep(Tr(kTextCannotOpen, {path}), [&] {
    StoreFile file(path, OpenMode::kRead);
    bytes = file.Read(0, static_cast<size_t>(file.Size()));
    file.Close();
  });
  const std::string first = FirstLine(format);
  if (!bytes.starts_with(first)) return std::nullopt;
  std::vector<std::string> lines;
  for (size_t start = first.size();;) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string::npos) return lines;  // nothing, or a line cut off at the end
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
}

void AppendLines(const std::string& path, std::string_view format,
                 const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  if (!StoreFileExists(path)) {
    if (InStoreSession()) return CreateInSession(path, format, lines);
    return ReplaceLineFile(path, format, lines);
  }
  InStep(Tr(kTextAccessError, {path}), [&] {
    StoreFile file(path, OpenMode::kReadWrite);
    const int64_t offset = AppendOffset(file, format);
    if (offset == 0) {
      file.Close();
      return ReplaceLineFile(path, format, lines);
    }
    if (offset < file.Size()) file.Truncate(offset);
    file.Write(offset, JoinLines(lines));
    if (InStoreSession()) {
      NoteUnsynced(path);
    } else {
      file.Sync();
    }
    file.Close();
  });
}

void ReplaceLineFile(const std::string& path, std::string_view format,
                     const std::vector<std::string>& lines) {
  ReplaceSideFile(path, FirstLine(format) + JoinLines(lines));
}

}  // namespace tdw
