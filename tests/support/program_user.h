// Runs a program the way an installed copy runs: from a folder its user cannot write. An ordinary
// user gets the folder made read-only for the life of the object; root, who may write any folder,
// runs the program as nobody instead, and gives that user what it must write.
#pragma once

#include <string>
#include <vector>

namespace tdw::test {

class ProgramUser {
 public:
  // `programFolder` must exist; it is the user's to write again afterwards.
  explicit ProgramUser(std::string programFolder);
  ~ProgramUser();
  ProgramUser(const ProgramUser&) = delete;
  ProgramUser& operator=(const ProgramUser&) = delete;

  // Lets the program's user write `path` and everything below it.
  void Give(const std::string& path) const;
  // `argv` as the program's user runs it.
  std::vector<std::string> Command(std::vector<std::string> argv) const;

 private:
  std::string folder_;
  bool asNobody_;
};

}  // namespace tdw::test
