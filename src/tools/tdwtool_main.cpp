// tdwtool: command-line inspection of the program's store files and of popup information files.
#include <iostream>
#include <string>

#include "core/globals.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::cout << "usage: tdwtool COMMAND ...\n";
    return argc < 2 ? 1 : 0;
  }
  std::cerr << "tdwtool: unknown command " << argv[1] << "\n";
  return 1;
}
