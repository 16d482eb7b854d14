// Points TMP and TEMP of the test program (and of every program it starts) at a fresh
// directory for the whole run, so the scratch names the tests expect (tmp_1.mdx, ...)
// are not moved on by files other programs left in the shared temporary directory.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/win32/standin_paths.h"

namespace orvela::test {

class FreshTempEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    savedTmp_ = Value("TMP");
    savedTemp_ = Value("TEMP");
    dir_ = std::make_unique<StandinTempDir>("e2e_temp");
    SetEnvironmentVariableA("TMP", dir_->Path().c_str());
    SetEnvironmentVariableA("TEMP", dir_->Path().c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("TMP", savedTmp_.empty() ? nullptr : savedTmp_.c_str());
    SetEnvironmentVariableA("TEMP", savedTemp_.empty() ? nullptr : savedTemp_.c_str());
    dir_.reset();
  }

 private:
  static std::string Value(const char* name) {
    char value[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return (n > 0 && n < sizeof value) ? std::string(value) : std::string();
  }

  std::unique_ptr<StandinTempDir> dir_;
  std::string savedTmp_;
  std::string savedTemp_;
};

}  // namespace orvela::test
