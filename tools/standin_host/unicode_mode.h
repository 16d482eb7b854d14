// The real host's Unicode mode for input modules (its versions 5.3 and later): the
// record's version field carries the flag 0x0F000000, and then the paths of IsOurFile,
// Play, InfoBox and GetFileInfo and GetFileInfo's title (2048 units) are UTF-16. The
// host decides by the record's flag alone.
#pragma once
#include <string>

namespace orvela::standin {

constexpr int kUnicodeRecordFlag = 0x0F000000;
constexpr int kUnicodeTitleUnits = 2048;

// Whether a record of this version is the Unicode one.
bool IsUnicodeVersion(int version);

// The playlist's files as the wide command line holds them (UTF-16, as the user gave
// them), for the Unicode mode; the ANSI argv would have lost what the system's code
// page cannot hold.
void ReadWidePlaylist();

// The folders of the playlist (--dir) added to it: in the Unicode mode read with the
// wide functions from the folders as the wide command line names them, so that every
// file reaches the module under its own UTF-16 name; in the ANSI mode as the ANSI host
// reads them. False, with a reason for the user, as AddFolders.
bool AddPlaylistFolders(std::string* error);

// UTF-8 and UTF-16 text, one into the other.
std::wstring WideOfUtf8(const std::string& utf8);
std::string Utf8OfWide(const std::wstring& wide);

// The module's calls for a playlist path (ANSI, as the host keeps it) or the entry's
// wide path, in the record's mode. Titles come back as the module gives them in the
// ANSI mode, and as UTF-8 in the Unicode mode.
int ModulePlay(int index);
std::string ModuleTitle(int index, int* length);  // index -1: GetFileInfo(NULL, ...)
int ModuleInfoBox(int index, void* parent);

// A title of the Unicode mode (UTF-8) for the human view: as it is on a UTF-8
// terminal, else in the system's code page.
std::string HumanUnicodeTitle(const std::string& utf8);

// The playlist path of entry index as the host keeps it (ANSI); empty past the playlist.
std::string AnsiEntry(int index);

}  // namespace orvela::standin
