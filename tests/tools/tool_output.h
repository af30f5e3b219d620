// What a tdwtool command printed: one JSON object a line on standard output.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/run_process.h"

namespace tdw::test {

// The lines of a run that must have succeeded.
inline std::vector<nlohmann::json> JsonLinesOf(const ProcessResult& result) {
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::vector<nlohmann::json> lines;
  size_t start = 0;
  for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(nlohmann::json::parse(result.out.substr(start, end - start)));
  }
  return lines;
}

}  // namespace tdw::test
