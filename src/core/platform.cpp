/*
 * Holds the Platform pointer, which it doesn't own; InstallPlatform must run before
 * CurrentPlatform.
 */
#include "core/platform.h"

#include <cassert>

namespace tdw {

namespace {
Platform* installed = nullptr;
}

Platform& CurrentPlatform() {
  assert(installed != nullptr);
  return *installed;
}

void InstallPlatform(Platform* platform) { installed = platform; }

}  // namespace tdw
