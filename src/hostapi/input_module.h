// The record the host reads through winampGetInModule2: its input-module interface of
// version 0x100, 38 fields of 32 bits on the i686 target. Every entry point uses the
// C calling convention.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvela {

using HostSetInfo = void (*)(int bitrate, int a, int b, int c);

// One layout for both modes of the host, so that the two records cannot drift apart:
// PathChar is char for the ANSI record and wchar_t (UTF-16) for the host's Unicode mode
// (hosts of version 5.3 and later), whose version carries the Unicode flag and whose
// paths and GetFileInfo title are wide (the title buffer holds kUnicodeTitleUnits
// units). The description and the file-type list stay ANSI in both.
template <typename PathChar>
struct InputModuleFor {
  int32_t version;
  const char* description;
  void* mainWindow;   // HWND, filled by the host
  void* dllInstance;  // HINSTANCE, filled by the host
  char* fileExtensions;
  int32_t isSeekable;
  int32_t usesOutputPlugins;
  void (*Config)(void* parent);
  void (*About)(void* parent);
  void (*Init)();
  void (*Quit)();
  void (*GetFileInfo)(const PathChar* path, PathChar* title, int* lengthMs);
  int (*InfoBox)(const PathChar* path, void* parent);
  int (*IsOurFile)(const PathChar* path);
  int (*Play)(const PathChar* path);
  void (*Pause)();
  void (*UnPause)();
  int (*IsPaused)();
  void (*Stop)();
  int (*GetLength)();
  int (*GetOutputTime)();
  void (*SetOutputTime)(int ms);
  void (*SetModuleVolume)(int volume);
  void (*SetModulePan)(int pan);
  void* hostEntries[11];  // the host's own; never set nor called by the module
  void (*SetModuleEqualiser)(int on, char* data, int preamp);
  HostSetInfo SetInfo;  // filled by the host
  void* outputModule;   // filled by the host; never read
};

using InputModule = InputModuleFor<char>;
using UnicodeInputModule = InputModuleFor<wchar_t>;

constexpr int32_t kInputModuleVersion = 0x100;
constexpr int32_t kUnicodeFlag = 0x0F000000;
constexpr int32_t kUnicodeInputModuleVersion = kUnicodeFlag | kInputModuleVersion;
constexpr size_t kUnicodeTitleUnits = 2048;
constexpr const char* kModuleDescription = "Orvelaamp v0.9 (x86)";

// The host's end-of-file notice (WM_USER + 2), posted to mainWindow when a song has
// ended by itself; the NSF hooks intercept it to move to the file's next song.
constexpr uint32_t kEndOfPlaybackMessage = 0x400 + 2;

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(InputModule) == 152, "the host reads 38 fields of 32 bits");
static_assert(offsetof(InputModule, version) == 0x00);
static_assert(offsetof(InputModule, description) == 0x04);
static_assert(offsetof(InputModule, mainWindow) == 0x08);
static_assert(offsetof(InputModule, dllInstance) == 0x0C);
static_assert(offsetof(InputModule, fileExtensions) == 0x10);
static_assert(offsetof(InputModule, isSeekable) == 0x14);
static_assert(offsetof(InputModule, usesOutputPlugins) == 0x18);
static_assert(offsetof(InputModule, Config) == 0x1C);
static_assert(offsetof(InputModule, About) == 0x20);
static_assert(offsetof(InputModule, Init) == 0x24);
static_assert(offsetof(InputModule, Quit) == 0x28);
static_assert(offsetof(InputModule, GetFileInfo) == 0x2C);
static_assert(offsetof(InputModule, InfoBox) == 0x30);
static_assert(offsetof(InputModule, IsOurFile) == 0x34);
static_assert(offsetof(InputModule, Play) == 0x38);
static_assert(offsetof(InputModule, Pause) == 0x3C);
static_assert(offsetof(InputModule, UnPause) == 0x40);
static_assert(offsetof(InputModule, IsPaused) == 0x44);
static_assert(offsetof(InputModule, Stop) == 0x48);
static_assert(offsetof(InputModule, GetLength) == 0x4C);
static_assert(offsetof(InputModule, GetOutputTime) == 0x50);
static_assert(offsetof(InputModule, SetOutputTime) == 0x54);
static_assert(offsetof(InputModule, SetModuleVolume) == 0x58);
static_assert(offsetof(InputModule, SetModulePan) == 0x5C);
static_assert(offsetof(InputModule, hostEntries) == 0x60);
static_assert(offsetof(InputModule, SetModuleEqualiser) == 0x8C);
static_assert(offsetof(InputModule, SetInfo) == 0x90);
static_assert(offsetof(InputModule, outputModule) == 0x94);
static_assert(sizeof(wchar_t) == 2, "the host's wide text is UTF-16");
static_assert(sizeof(UnicodeInputModule) == sizeof(InputModule));
static_assert(offsetof(UnicodeInputModule, mainWindow) == offsetof(InputModule, mainWindow));
static_assert(offsetof(UnicodeInputModule, GetFileInfo) == offsetof(InputModule, GetFileInfo));
static_assert(offsetof(UnicodeInputModule, Play) == offsetof(InputModule, Play));
static_assert(offsetof(UnicodeInputModule, SetInfo) == offsetof(InputModule, SetInfo));
static_assert(offsetof(UnicodeInputModule, outputModule) == offsetof(InputModule, outputModule));
#endif

}  // namespace orvela
