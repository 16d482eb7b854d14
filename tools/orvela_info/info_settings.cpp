// The module's settings for orvela-info: the profile reader's answers for an INI file,
// and the command line's loops and fade over them.
#include <string>

#include "orvela_info.h"
#include "platform/bounded.h"
#include "profile_reader.h"
#include "settings/configuration.h"

namespace orvela::tools {

namespace {

struct SettingsSource {
  const Profile* profile = nullptr;  // null: no INI file, every key its default
  std::optional<int> loops;
  std::optional<int> fadeMs;
};

int ReadSetting(const char* key, const char* defaultValue, char* buffer, unsigned size,
                void* context) {
  const auto& source = *static_cast<const SettingsSource*>(context);
  std::optional<int> given;
  if (std::string(key) == "SongLoops") given = source.loops;
  if (std::string(key) == "SongFadeMs") given = source.fadeMs;
  if (given) return static_cast<int>(CopyTextCut(buffer, size, std::to_string(*given).c_str()));
  if (!source.profile) return static_cast<int>(CopyTextCut(buffer, size, defaultValue));
  int n = ReadProfileString(*source.profile, kIniSection, key, defaultValue, buffer, size);
  if (std::string(key).compare(0, 8, "PDXPath_") != 0) return n;
  // A folder the separator does not fit is left as it is: the module leaves it out.
  std::string folder = FolderForSearch(buffer);
  if (folder.size() >= size) return n;
  return static_cast<int>(CopyTextCut(buffer, size, folder.c_str()));
}

}  // namespace

bool BuildInfoConfiguration(const InfoSettings& settings, Configuration* configuration) {
  Profile profile;
  SettingsSource source;
  if (settings.iniPath) {
    if (!LoadProfile(*settings.iniPath, &profile)) return false;
    source.profile = &profile;
  }
  source.loops = settings.loops;
  source.fadeMs = settings.fadeMs;
  configuration->iniPath[0] = '\0';
  BuildConfiguration(&ReadSetting, &source, configuration);
  return true;
}

}  // namespace orvela::tools
