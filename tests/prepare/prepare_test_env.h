// The setting every preparation test runs in, the MDC conversion and its converter
// program included: a fresh temporary directory (where the scratch files land), empty
// PDX search paths for the preparations to be handed, and empty scratch slots, before
// and after.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/configuration.h"
#include "prepare/scratch.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteAllScratch(); }
  void TearDown() override { DeleteAllScratch(); }

  // A directory below the temporary one, created, ending with a separator.
  std::string Directory(const std::string& name) { return temp_.Directory(name); }

  // The plain files lying directly in the temporary directory, sorted.
  std::vector<std::string> TempFiles() const { return temp_.Files(); }

  Bytes Contents(const std::string& path) const {
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path;
    return bytes;
  }

  TempFolder temp_{"orvela-prepare", TempFolder::Role::ProcessTemp};
  PdxSearchPathList searchPaths_ = {};
};

}  // namespace orvela::test
