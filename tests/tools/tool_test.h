// The fixture of the tests that run the real tdwtool: the fresh globals and DataDir of
// AppStateTest, and a Japanese locale for the tool, whose messages the tests expect in the
// language the program's texts are written in (tools/tool_language.h).
#pragma once

#include "support/app_state_test.h"
#include "support/scoped_environment.h"

namespace tdw::test {

class ToolTest : public AppStateTest {
 protected:
  ToolTest() { environment_.Set("LANGUAGE", "ja"); }

 private:
  ScopedEnvironment environment_;
};

}  // namespace tdw::test
