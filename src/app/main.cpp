// The client's entry point.
#include <iostream>

#include "core/globals.h"

int main() {
  std::cout << tdw::kProductName << " " << tdw::VersionText() << "\n";
  return 0;
}
