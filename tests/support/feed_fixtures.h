// The hand-written feed files of tests/formats/feeds, for every test that reads or serves one
// (the target defines TDW_FEED_FIXTURE_DIR).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tdw::test {

// The bytes of a file in tests/formats/feeds.
inline std::string FeedFixture(const std::string& name) {
  const std::string path = std::string(TDW_FEED_FIXTURE_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tdw::test
