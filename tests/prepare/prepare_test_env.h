// The setting every preparation test runs in, the MDC conversion and its converter
// program included: a fresh temporary directory (where the scratch files land), empty
// PDX search paths for the preparations to be handed, and empty scratch slots, before
// and after.
#pragma once
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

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

#ifndef _WIN32
// While it lives, no file of the process may grow past bytes: a write beyond that
// stops short and then fails, as on a full disk. Natively only (a process limit).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal the limit raises would end the test; the write's failure is the point.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Active() const { return active_; }

 private:
  struct rlimit saved_ = {};
  void (*previous_)(int) = SIG_DFL;
  bool active_ = false;
};
#endif

}  // namespace orvela::test
