/*
 * Sets up the files and environment a lifetime test plays from, and reads back what the playing
 * left behind. WriteLifetimeSongs and InstallModuleCopy fill a directory with songs, the module
 * and its INI file, and StandinDriverSetting makes the driver line for that INI.
 * ScopedTempVariables moves the temporary directory, which FileNamesIn can then list against each
 * song's scratch names. The directory arguments of the two writers must end in a backslash, as
 * names are simply appended.
 */
#include <windows.h>

#include "support/win32/lifetime_play_directory.h"

#include <algorithm>

#include "support/info_fixtures.h"
#include "support/lzx_encoder.h"
#include "support/mdc_builder.h"
#include "support/prepare_fixtures.h"
#include "support/win32/standin_driver_control.h"
#include "support/win32/standin_paths.h"

namespace orvela::test {
namespace {

// The module reads the setting into 260 bytes with its NUL.
constexpr size_t kSettingLimit = 259;
const char* const kTempVariables[2] = {"TMP", "TEMP"};

// The string is built from the byte range, so zero bytes inside a song are kept.
bool WriteSong(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

std::vector<LifetimeSong> WriteLifetimeSongs(const std::string& directory) {
  // One row per song: the file name, its content, and the scratch files expected from preparing
  // it.
  struct Made {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::string> scratch;
  };
  MdcSongShape mdcShape;
  mdcShape.channels = {0, 1, 2, 3, 16};
  mdcShape.commandsPerChannel = 60;
  mdcShape.voices = 2;
  // The packed MDX lists two scratch files because its bank is packed as well; a song that is
  // played as it stands lists none.
  std::vector<Made> made = {
      {"plain.mdx", MdxFile("Plain song\r\n", "plainbank", MdxBody(800, 3)), {}},
      {"packed.mdx", MdxFile("Packed song\r\n", "packedbank", LzxEncode(MdxBody(3000, 5))),
       {"tmp_1.mdx", "tmp_1.pdx"}},
      {"song.mdc", GenerateMdcSong(11, mdcShape), {"tmp_1.mdx"}},
      {"plain.gym", GymStream(90), {}},
      {"packed.gym", GymxFile("Gymx song", "Gymx game", GymStream(240), GymxSongData::Packed),
       {"tmp_1.gym"}},
      {"one.nsf", NsfHeader("Nsf song", 1, 1), {}},
      {"song.spc", SpcFile("Spc song", "Spc game", "007"), {}},
  };
  // The banks the two MDX songs name, found beside them.
  if (!WriteSong(directory + "PLAINBANK.PDX", PdxBank(4, 512, 3)) ||
      !WriteSong(directory + "PACKEDBANK.PDX", LzxEncode(PdxBank(6, 1024, 5)))) {
    return {};
  }
  std::vector<LifetimeSong> songs;
  for (Made& m : made) {
    std::string path = directory + m.name;
    // One failed write makes the whole list empty, so a caller never gets a partial playlist;
    // files written before it stay in the directory.
    if (!WriteSong(path, m.bytes)) return {};
    songs.push_back(LifetimeSong{m.name, path, m.scratch});
  }
  return songs;
}

// The log comes first, the test's options next and /A2 last. With the log "d.log" and no options
// the part after the program is " --log=d.log /A2". The whole text has to stay within the limit
// that InstallModuleCopy checks.
std::string StandinDriverSetting(const std::string& log, const std::string& options) {
  std::string setting = StandinDriverExe() + " --log=" + log;
  if (!options.empty()) setting += " " + options;
  return setting + " /A2";
}

std::string InstallModuleCopy(const std::string& directory, const std::string& driverSetting,
                              const std::string& moreIniLines) {
  // Checked before anything is written: 259 characters pass, 260 are refused and leave the
  // directory untouched.
  if (driverSetting.size() > kSettingLimit) return "";
  std::string copy = directory + "IN_Orvela.dll";
  if (!CopyFileA(BuildBinPath("IN_Orvela.dll").c_str(), copy.c_str(), FALSE)) return "";
  std::string ini = "[MDXDRV]\r\nMDXDRVPath=" + driverSetting + "\r\n";
  size_t start = 0;
  // Splits at "\n" and ends each line with "\r\n", so "A=1\nB=2" becomes two full INI lines. A
  // newline at the very end adds no empty line. The lines join the [MDXDRV] section because they
  // follow its first key.
  while (start < moreIniLines.size()) {
    size_t end = moreIniLines.find('\n', start);
    if (end == std::string::npos) end = moreIniLines.size();
    ini += moreIniLines.substr(start, end - start) + "\r\n";
    start = end + 1;
  }
  if (!WriteWholeFile(directory + "IN_Orvela.ini", ini)) return "";
  return copy;
}

// Saves both values before PointAt overwrites them. The variables belong to the whole process, so
// objects whose lives overlap must end in reverse order of their making.
ScopedTempVariables::ScopedTempVariables(const std::string& directory) {
  for (int i = 0; i < 2; ++i) {
    char value[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableA(kTempVariables[i], value, sizeof value);
    // On success n is the length without the NUL; 0 means no value was read, and n at or above the
    // buffer size means that it did not fit.
    had_[i] = n > 0 && n < sizeof value;
    if (had_[i]) saved_[i].assign(value, n);
  }
  PointAt(directory);
}

ScopedTempVariables::~ScopedTempVariables() {
  for (int i = 0; i < 2; ++i) {
    // A null value removes the variable, which brings back the state of one that was not set.
    SetEnvironmentVariableA(kTempVariables[i], had_[i] ? saved_[i].c_str() : nullptr);
  }
}

// May be called again during the object's life: the saved values are not touched, so the
// destructor still restores the first ones.
void ScopedTempVariables::PointAt(const std::string& directory) {
  for (const char* name : kTempVariables) SetEnvironmentVariableA(name, directory.c_str());
}

// A directory that cannot be searched gives an empty list, just as one without files does. The
// entries "." and ".." drop out with the other directories.
std::vector<std::string> FileNamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  std::string pattern = directory;
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  HANDLE search = FindFirstFileA((pattern + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // The search order depends on the file system; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<unsigned long> DriverStartPids(const std::string& log) {
  std::vector<unsigned long> pids;
  for (const StandinEvent& event : EventsNamed(ReadStandinLog(log), "start")) {
    pids.push_back(static_cast<unsigned long>(event.Int("pid")));
  }
  return pids;
}

}  // namespace orvela::test
