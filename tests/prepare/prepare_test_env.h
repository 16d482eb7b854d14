// The setting every preparation test runs in: a fresh temporary directory (where the
// scratch files land), empty PDX search paths and empty scratch slots, before and after.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/configuration.h"
#include "prepare/scratch.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {

inline void ClearSearchPaths() {
  for (auto& entry : PdxSearchPaths) entry[0] = '\0';
}

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSearchPaths();
    DeleteAllScratch();
  }
  void TearDown() override {
    DeleteAllScratch();
    ClearSearchPaths();
  }

  // A directory below the temporary one, created, ending with a separator.
  std::string Directory(const std::string& name) {
    std::string path = temp_ / name;
    MakeDirectory(path);
    return path + Separator();
  }

  // The plain files lying directly in the temporary directory, sorted.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  Bytes Contents(const std::string& path) const {
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path;
    return bytes;
  }

  ScopedTempDirectory temp_;
};

}  // namespace orvela::test
