// The input-module record as the host reads it from winampGetInModule2: its interface
// of version 0x100, 38 fields of 32 bits, in this order. The stand-in keeps its own
// copy of the layout rather than the module's, so that a field the module puts in the
// wrong place shows up as a failing test instead of being shared by both sides.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela::standin {

// The host's callback for the playback's format: bit rate, sample rate, channels,
// synchronised.
using SetInfoCallback = void (*)(int bitrate, int sampleRate, int channels, int synched);

struct InputModule {
  int32_t version;              // 0x100; the Unicode flag (unicode_mode.h) on top of it
  const char* description;
  void* mainWindow;             // filled by the host before Init
  void* dllInstance;            // filled by the host before Init
  char* fileExtensions;         // pairs of extension list and description, then ""
  int32_t isSeekable;
  int32_t usesOutputPlugins;
  void (*Config)(void* parent);
  void (*About)(void* parent);
  void (*Init)();
  void (*Quit)();
  void (*GetFileInfo)(const char* path, char* title, int* lengthMs);
  int (*InfoBox)(const char* path, void* parent);
  int (*IsOurFile)(const char* path);
  int (*Play)(const char* path);
  void (*Pause)();
  void (*UnPause)();
  int (*IsPaused)();
  void (*Stop)();
  int (*GetLength)();
  int (*GetOutputTime)();
  void (*SetOutputTime)(int ms);
  void (*SetModuleVolume)(int volume);
  void (*SetModulePan)(int pan);
  void* hostEntries[11];        // the host's own, for modules that hand it samples
  void (*SetModuleEqualiser)(int on, char* data, int preamp);
  SetInfoCallback SetInfo;      // filled by the host after Init
  void* outputModule;           // filled by the host
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(InputModule) == 152, "38 fields of 32 bits");
static_assert(offsetof(InputModule, mainWindow) == 0x08);
static_assert(offsetof(InputModule, fileExtensions) == 0x10);
static_assert(offsetof(InputModule, Init) == 0x24);
static_assert(offsetof(InputModule, GetFileInfo) == 0x2C);
static_assert(offsetof(InputModule, Play) == 0x38);
static_assert(offsetof(InputModule, Stop) == 0x48);
static_assert(offsetof(InputModule, SetOutputTime) == 0x54);
static_assert(offsetof(InputModule, SetModuleVolume) == 0x58);
static_assert(offsetof(InputModule, hostEntries) == 0x60);
static_assert(offsetof(InputModule, SetModuleEqualiser) == 0x8C);
static_assert(offsetof(InputModule, SetInfo) == 0x90);
static_assert(offsetof(InputModule, outputModule) == 0x94);
#endif

}  // namespace orvela::standin
