#include "host/entries.h"
#include "host/module_configuration.h"
#include "host/module_record.h"
#include "host/unicode_entries.h"
#include "info/file_info.h"
#include "playback/playback.h"

namespace orvela {

Configuration ModuleConfiguration;

int PlayEntry(const char* path) { return Play(ModuleConfiguration, path); }

void GetFileInfoEntry(const char* path, char* title, int* lengthMs) {
  GetFileInfo(ModuleConfiguration.songLengths, path, title, lengthMs);
}

namespace {

template <typename Slot>
Slot Ignoring() {
  return reinterpret_cast<Slot>(&IgnoreHostSetting);
}

// What tells the host's two modes apart: the version and the entries that take paths
// (and Quit, which the Unicode mode has its own of). Everything else is one record.
template <typename PathChar>
struct ModeEntries {
  int32_t version;
  void (*quit)();
  void (*getFileInfo)(const PathChar* path, PathChar* title, int* lengthMs);
  int (*infoBox)(const PathChar* path, void* parent);
  int (*isOurFile)(const PathChar* path);
  int (*play)(const PathChar* path);
};

template <typename PathChar>
InputModuleFor<PathChar> RecordFor(const ModeEntries<PathChar>& mode) {
  return {
      mode.version,
      kModuleDescription,
      nullptr,
      nullptr,
      ModuleConfiguration.hostFileTypes,
      1,
      0,
      &Config,
      &About,
      &Init,
      mode.quit,
      mode.getFileInfo,
      mode.infoBox,
      mode.isOurFile,
      mode.play,
      &Pause,
      &UnPause,
      &IsPaused,
      &Stop,
      &GetLength,
      &GetOutputTime,
      &SetOutputTime,
      Ignoring<void (*)(int)>(),
      Ignoring<void (*)(int)>(),
      {},
      Ignoring<void (*)(int, char*, int)>(),
      nullptr,
      nullptr,
  };
}

InputModule InputModuleRecord =
    RecordFor<char>({kInputModuleVersion, &Quit, &GetFileInfoEntry, &InfoBox, &IsOurFile, &PlayEntry});

// The second fixed record: the host picks the mode by its version field alone.
UnicodeInputModule UnicodeInputModuleRecord = RecordFor<wchar_t>(
    {kUnicodeInputModuleVersion, &QuitUnicode, &GetFileInfoUnicode, &InfoBoxUnicode,
     &IsOurFileUnicode, &PlayUnicode});

}  // namespace

InputModule& ModuleRecord() { return InputModuleRecord; }
UnicodeInputModule& UnicodeModuleRecord() { return UnicodeInputModuleRecord; }

}  // namespace orvela
