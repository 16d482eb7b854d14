/*
 * Feeds BuildConfiguration from a map through a callback that looks up one key at a time.
 */
#include "support/settings_reader.h"

#include <cstring>

#include "settings/configuration.h"

namespace orvela::test {

namespace {
int ReadFromMap(const char* key, const char* defaultValue, char* buffer, unsigned size,
                void* context) {
  const auto& settings = *static_cast<const Settings*>(context);
  auto it = settings.find(key);
  std::string value = it == settings.end() ? defaultValue : it->second;
  // Leaves room for the NUL: size 4 cuts "abcdef" to "abc". size must be at least 1.
  if (value.size() >= size) value.resize(size - 1);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return static_cast<int>(value.size());
}
}  // namespace

void BuildFrom(const Settings& settings, Configuration* configuration) {
  // The cast only fits the context's type; ReadFromMap reads it as const again.
  BuildConfiguration(&ReadFromMap, const_cast<Settings*>(&settings), configuration);
}

Configuration ConfigurationFrom(const Settings& settings) {
  Configuration configuration{};
  BuildFrom(settings, &configuration);
  return configuration;
}

}  // namespace orvela::test
