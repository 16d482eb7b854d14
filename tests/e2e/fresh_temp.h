// Points TMP and TEMP of the test program (and of every program it starts) at a fresh
// directory for the whole run, so the scratch names the tests expect (tmp_1.mdx, ...)
// are not moved on by files other programs left in the shared temporary directory.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/fixture_files.h"

namespace orvela::test {

class FreshTempEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<TempFolder>("e2e_temp", TempFolder::Role::ProcessTemp);
  }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<TempFolder> dir_;
};

}  // namespace orvela::test
