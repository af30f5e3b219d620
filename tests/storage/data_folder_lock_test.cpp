// The data folder's lock against other real processes: flock(1) stands in for another program
// that wants the folder.
#include "storage/data_folder_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/globals.h"
#include "support/app_state_test.h"
#include "support/error_of.h"
#include "support/run_process.h"

namespace tdw::test {
namespace {

class DataFolderLockTest : public AppStateTest {
 protected:
  // True when another process can take the lock of DataDir at this moment.
  static bool AnotherProcessCanTakeIt() {
    return RunProcess({"/usr/bin/flock", "--nonblock", DataDir + kDataFolderLockFile, "true"})
               .exitStatus == 0;
  }
};

TEST_F(DataFolderLockTest, IsHeldAgainstOtherProcessesUntilItGoes) {
  EXPECT_TRUE(AnotherProcessCanTakeIt());
  {
    const DataFolderLock lock(DataDir);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_FALSE(AnotherProcessCanTakeIt());
  }
  EXPECT_TRUE(AnotherProcessCanTakeIt());
}

TEST_F(DataFolderLockTest, IsNotTakenWhileAnotherProcessHoldsIt) {
  // One process that holds the lock and nothing else: the shell opens the file, flock(1) locks
  // that open file, and the shell becomes the sleep, so killing it releases the lock at once.
  const std::string path = DataDir + kDataFolderLockFile;
  const char* argv[] = {"/bin/sh", "-c",         "exec 9>>\"$1\" && flock 9 && exec sleep 30",
                        "sh",      path.c_str(), nullptr};
  pid_t holder = -1;
  ASSERT_EQ(posix_spawn(&holder, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  for (int tries = 0; AnotherProcessCanTakeIt(); ++tries) {
    ASSERT_LT(tries, 200) << "the holder never took the lock";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(DataFolderLock(DataDir).IsHeld());
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(DataFolderLock(DataDir).IsHeld());
}

TEST_F(DataFolderLockTest, IsNotHandedDownToProgramsThisProcessStarts) {
  // What the client starts (xdg-open and the browser after it) may outlive it.
  std::optional<DataFolderLock> lock(DataDir);
  const char* argv[] = {"/bin/sleep", "30", nullptr};
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  lock.reset();
  EXPECT_TRUE(AnotherProcessCanTakeIt());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(DataFolderLockTest, AFolderThatCannotHoldTheLockFileFailsNamingIt) {
  const std::string missing = root + "missing/";
  const AppError error = ErrorOf([&] { DataFolderLock lock(missing); });
  EXPECT_EQ(error.number, 53);
  EXPECT_EQ(error.text, missing + kDataFolderLockFile + "が開けません。");
}

}  // namespace
}  // namespace tdw::test
