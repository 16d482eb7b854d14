// A settings file that is missing, or that no program opens, used to leave the
// "configure" button doing nothing at all; the user is now told where the file belongs.
// The module still writes no file: the template with every key explained comes in the
// zip.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "host/config.h"
#include "hostapi/input_module.h"
#include "platform/platform.h"
#include "settings/paths.h"

namespace orvela {
namespace {

constexpr const char* kTemplateComes =
    "A template with every setting explained, IN_Orvela.ini, comes in the module's zip: ";
constexpr const char* kTemplateSteps =
    ", edit it in a text editor, save it in the ANSI code page, and restart the player.";
// For a file that is there: the template copied over it would take the user's settings
// away, so it is only pointed to.
constexpr const char* kTemplateBesideNote =
    "Save it in the ANSI code page and restart the player after an edit. A template with "
    "every setting explained, IN_Orvela.ini, comes in the module's zip.";

intptr_t ShellOpen(void* parent, const char* path) {
  return reinterpret_cast<intptr_t>(
      ShellExecuteA(static_cast<HWND>(parent), "open", path, nullptr, nullptr, SW_SHOW));
}

void ShowBox(void* parent, const char* text, unsigned style) {
  MessageBoxA(static_cast<HWND>(parent), text, kModuleDescription, style);
}

// The path on a line of its own, so that a long one stays readable.
std::string Where(const char* iniPath) {
  if (iniPath[0] == '\0') return "\r\n\r\n(the module could not tell the path of its own library)\r\n\r\n";
  return std::string("\r\n\r\n") + iniPath + "\r\n\r\n";
}

// Where the template goes, by the name the module reads: a renamed library reads the
// INI file of its own name, so the template's own name would not be read there.
std::string CopyTemplate(const char* iniPath) {
  if (iniPath[0] == '\0') {
    return std::string(kTemplateComes) +
           "copy it beside the library, named as the library with .ini for .dll" + kTemplateSteps;
  }
  return std::string(kTemplateComes) + "copy it there as " +
         (iniPath + DirectoryPartLength(iniPath)) + kTemplateSteps;
}

}  // namespace

const ConfigCalls kSystemConfigCalls = {ShellOpen, ShowBox};

void OpenSettingsFile(void* parent, const char* iniPath, const ConfigCalls& calls) {
  if (!IsFileAt(iniPath)) {
    std::string text = "There is no settings file where the module looks for it:" + Where(iniPath) +
                       "Without it the module plays MDX files only, with the driver at its "
                       "default place. " + CopyTemplate(iniPath);
    calls.showMessage(parent, text.c_str(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  intptr_t result = calls.openInShell(parent, iniPath);
  if (result > 32) return;
  // 31 is the shell's "no program is associated"; any other answer up to 32 a failure.
  std::string why = result == SE_ERR_NOASSOC ? "no program is set to open it"
                                             : "the shell answered " + std::to_string(result);
  std::string text = "The settings file could not be opened (" + why + "):" + Where(iniPath) +
                     "Open it in a text editor such as Notepad instead. " + kTemplateBesideNote;
  calls.showMessage(parent, text.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace orvela
