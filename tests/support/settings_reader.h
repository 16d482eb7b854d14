// Builds the module's configuration from an in-memory set of INI keys.
#pragma once
#include <map>
#include <string>

namespace orvela::test {

using Settings = std::map<std::string, std::string>;

// BuildConfiguration from settings, cutting values the way the profile reader does.
void ConfigureFrom(const Settings& settings);

}  // namespace orvela::test
