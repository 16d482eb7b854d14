// What the configuration tests expect of the file-type table and the host's list,
// whichever way the keys were read (from memory or through the profile reader).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "settings/configuration.h"

namespace orvela::test {

// Entries first ... kFileTypeCount - 1 hold no type.
inline void ExpectNoEntryFrom(int first) {
  for (int i = first; i < kFileTypeCount; ++i) {
    EXPECT_STREQ("", FileTypeTable[i].extensionList) << "entry " << i;
  }
}

// The table holds exactly one type, in entry 0, and the host's list is its pair and
// the final NUL.
inline void ExpectOnlyType(const char* description, const char* extensions,
                           const char* options) {
  EXPECT_STREQ(description, FileTypeTable[0].typeDescription);
  EXPECT_STREQ(extensions, FileTypeTable[0].extensionList);
  EXPECT_STREQ(options, FileTypeTable[0].driverOptions);
  ExpectNoEntryFrom(1);
  const std::string list = std::string(extensions) + '\0' + description + '\0' + '\0';
  EXPECT_EQ(list, std::string(HostFileTypes, list.size()));
}

}  // namespace orvela::test
