/*
 * Takes write permission off the program folder for the object's life and gives it back to the
 * owner at the end. Under root, Give and Command also change file owners and wrap the command line
 * for user 65534; for other users they change nothing.
 */
#include "support/program_user.h"

#include <unistd.h>

#include <filesystem>

namespace tdw::test {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

ProgramUser::ProgramUser(std::string programFolder)
    : folder_(std::move(programFolder)), asNobody_(geteuid() == 0) {
  using std::filesystem::perms;
  const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read |
                         perms::group_exec | perms::others_read | perms::others_exec;
  std::filesystem::permissions(folder_, readOnly);
  if (!asNobody_) return;
  // Nobody must reach the program through the test's private folders.
  std::error_code ec;
  // Climbs from the folder to the root, for example /tmp/t/app, /tmp/t, /tmp, adding only the
  // right to pass through. Errors go to `ec`, so a parent that cannot be changed does not stop the
  // test.
  for (std::filesystem::path p = folder_; p.has_relative_path(); p = p.parent_path()) {
    std::filesystem::permissions(p, perms::others_exec, std::filesystem::perm_options::add, ec);
  }
}

ProgramUser::~ProgramUser() {
  std::error_code ec;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
}

void ProgramUser::Give(const std::string& path) const {
  if (!asNobody_) return;
  [[maybe_unused]] const int own = chown(path.c_str(), kNobody, kNobody);
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
    // Unlike chown, lchown changes a symbolic link itself and not the file it points to.
    [[maybe_unused]] const int child = lchown(entry.path().c_str(), kNobody, kNobody);
  }
}

std::vector<std::string> ProgramUser::Command(std::vector<std::string> argv) const {
  if (!asNobody_) return argv;
  std::vector<std::string> command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

}  // namespace tdw::test
