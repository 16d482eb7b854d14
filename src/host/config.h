// The host's "configure" button: the INI file opened in the shell, or, when there is
// no file or no program for it, one message saying where the module looks for it.
#pragma once
#include <cstdint>

namespace orvela {

// What opening the settings needs of the system, handed in so that a test stands in for
// the shell (which would start a real editor) and for the message box.
struct ConfigCalls {
  // The shell's verb "open" on path, owned by parent; above 32 when a program took it.
  intptr_t (*openInShell)(void* parent, const char* path);
  // A message box owned by parent, with the module's name as its caption.
  void (*showMessage)(void* parent, const char* text, unsigned style);
};

// The shell and the message box themselves.
extern const ConfigCalls kSystemConfigCalls;

// Opens iniPath in the shell when the file is there; otherwise, or when the shell finds
// no program for it, shows one message naming iniPath and the template in the zip.
// Writes no file.
void OpenSettingsFile(void* parent, const char* iniPath, const ConfigCalls& calls);

}  // namespace orvela
