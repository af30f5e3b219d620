// The fixture of the storage tests: a fresh DataDir and a small vocabulary for store files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/app_error.h"
#include "core/globals.h"
#include "storage/store_file.h"
#include "storage/store_image.h"
#include "support/app_state_test.h"

namespace tdw::test {

class StoreTest : public AppStateTest {
 protected:
  void TearDown() override {
    ClearFileFault();
    AppStateTest::TearDown();
  }

  static std::string Path(const std::string& name) { return DataDir + name; }
  static std::string Bytes(const std::string& name) { return ReadFileBytes(Path(name)); }
  void Put(const std::string& name, const std::string& bytes) const {
    WriteFile("dat/" + name, bytes);
  }

  // A store whose only entry, record 0, is one block holding the code page 932 text.
  void PutOneRecordStore(const std::string& header, const std::string& archive,
                         const std::string& cp932) const {
    Put(header, HeaderImage() + EntryImage(0, 513));
    Put(archive, HeaderImage() + BlockImage(cp932, 0));
  }

  // Runs `action`, which must fail; returns the failure's text.
  static std::string FailureText(const std::function<void()>& action) {
    try {
      action();
    } catch (const AppError& failure) {
      return failure.text;
    }
    ADD_FAILURE() << "the operation did not fail";
    return "";
  }
};

}  // namespace tdw::test
