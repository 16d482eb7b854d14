// What the configuration tests expect of the file-type table and the host's list,
// whichever way the keys were read (from memory or through the profile reader).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "settings/configuration.h"

namespace orvela::test {

// Entries first ... kFileTypeCount - 1 hold no type.
inline void ExpectNoEntryFrom(const Configuration& c, int first) {
  for (int i = first; i < kFileTypeCount; ++i) {
    EXPECT_STREQ("", c.fileTypeTable[i].extensionList) << "entry " << i;
  }
}

// The table holds exactly one type, in entry 0, and the host's list is its pair and
// the final NUL.
inline void ExpectOnlyType(const Configuration& c, const char* description,
                           const char* extensions, const char* options) {
  EXPECT_STREQ(description, c.fileTypeTable[0].typeDescription);
  EXPECT_STREQ(extensions, c.fileTypeTable[0].extensionList);
  EXPECT_STREQ(options, c.fileTypeTable[0].driverOptions);
  ExpectNoEntryFrom(c, 1);
  const std::string list = std::string(extensions) + '\0' + description + '\0' + '\0';
  EXPECT_EQ(list, std::string(c.hostFileTypes, list.size()));
}

}  // namespace orvela::test
