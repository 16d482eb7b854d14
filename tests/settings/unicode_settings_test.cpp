// The two keys of the host's Unicode mode, read with the other settings.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "settings/configuration.h"
#include "support/settings_reader.h"

namespace orvela {
namespace {

using test::ConfigurationFrom;

struct KeyCase {
  const char* value;  // nullptr: the key is absent
  int expected;
};

// The text is read as a number, so "01" counts as 1, while a blank on either side, other text or a
// number too long to hold gives 0.
TEST(UnicodeSettings, UnicodeHostIsOneOnlyForOne) {
  const KeyCase cases[] = {
      {nullptr, 0}, {"", 0},  {"0", 0},  {"1", 1},   {"01", 1}, {"2", 0},
      {"-1", 0},    {"1 ", 0}, {" 1", 0}, {"yes", 0}, {"10", 0}, {"99999999999999999", 0},
  };
  for (const KeyCase& c : cases) {
    test::Settings settings;
    // An absent key is left out of the map, a different case from a key with an empty value.
    if (c.value) settings["UnicodeHost"] = c.value;
    EXPECT_EQ(c.expected, ConfigurationFrom(settings).unicodeHost) << "UnicodeHost=" << (c.value ? c.value : "(absent)");
  }
}

// 12345 is within 16 bits but names no code page, and 70000 is beyond them; both fall back to 0,
// as negative or non-numeric text does.
TEST(UnicodeSettings, TagCodePageIsACodePageTheSystemHasOrTheSystemsOwn) {
  const KeyCase cases[] = {
      {nullptr, 0},  {"", 0},      {"0", 0},     {"932", 932}, {"1252", 1252},
      {"936", 936},  {"12345", 0}, {"70000", 0}, {"-932", 0},  {"cp932", 0},
  };
  for (const KeyCase& c : cases) {
    test::Settings settings;
    if (c.value) settings["TagCodePage"] = c.value;
    EXPECT_EQ(static_cast<unsigned>(c.expected), ConfigurationFrom(settings).tagCodePage)
        << "TagCodePage=" << (c.value ? c.value : "(absent)");
  }
}

TEST(UnicodeSettings, ALaterLoadForgetsBoth) {
  Configuration configuration{};
  test::BuildFrom({{"UnicodeHost", "1"}, {"TagCodePage", "932"}}, &configuration);
  // Without these two checks a first load that took nothing would let the test pass on zeros.
  ASSERT_EQ(1, configuration.unicodeHost);
  ASSERT_EQ(932u, configuration.tagCodePage);
  // The same object is filled again, so values left from the first load would show.
  test::BuildFrom({}, &configuration);
  EXPECT_EQ(0, configuration.unicodeHost);
  EXPECT_EQ(kSystemCodePage, configuration.tagCodePage);
}

}  // namespace
}  // namespace orvela
