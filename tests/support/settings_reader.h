// Builds the module's configuration from an in-memory set of INI keys.
#pragma once
#include <map>
#include <string>

#include "settings/configuration.h"

namespace orvela::test {

using Settings = std::map<std::string, std::string>;

// BuildConfiguration from settings into configuration, cutting values the way the
// profile reader does.
void BuildFrom(const Settings& settings, Configuration* configuration);

// The same into a configuration of its own (iniPath empty).
Configuration ConfigurationFrom(const Settings& settings);

}  // namespace orvela::test
