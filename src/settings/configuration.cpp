#include "settings/configuration.h"

#include <cstdio>
#include <cstring>

#include "platform/code_page.h"
#include "settings/paths.h"

namespace orvela {

namespace {

// Appends one extension/description pair to the host's list. A pair that would leave
// no room for the list's final NUL is left out whole, so the list stays well formed;
// a shorter pair after it may still fit and is listed. The type itself stays in the
// table either way, so its options still apply to its files.
void AppendHostPair(char* hostFileTypes, size_t* position, const char* extensions,
                    const char* description) {
  size_t a = std::strlen(extensions) + 1;
  size_t b = std::strlen(description) + 1;
  if (*position + a + b + 1 > kHostFileTypesSize) return;
  std::memcpy(hostFileTypes + *position, extensions, a);
  std::memcpy(hostFileTypes + *position + a, description, b);
  *position += a + b;
}

// A key holding a plain decimal number from 0 to max. Anything else (missing, empty, a
// sign, a blank inside, any other character, a number out of range, a value too long
// for the buffer to tell) reads as 0, the default of every numeric setting: a typo
// leaves the setting at its default rather than guessing.
int ReadNumberUpTo(IniReader reader, void* context, const char* key, int max) {
  char value[16] = "";
  reader(key, "", value, sizeof value, context);
  size_t length = strnlen(value, sizeof value);
  if (length == 0 || length + 1 >= sizeof value) return 0;
  long number = 0;
  for (size_t i = 0; i < length; ++i) {
    if (value[i] < '0' || value[i] > '9') return 0;
    number = number * 10 + (value[i] - '0');
    if (number > max) return 0;
  }
  return static_cast<int>(number);
}

// iniPath stays: it is set before the keys are read, and names where they come from.
void ClearReadSettings(Configuration* c) {
  std::memset(c->fileTypeTable, 0, sizeof c->fileTypeTable);
  std::memset(c->pdxSearchPaths, 0, sizeof c->pdxSearchPaths);
  std::memset(c->hostFileTypes, 0, sizeof c->hostFileTypes);
  std::memset(c->mdxdrvPath, 0, sizeof c->mdxdrvPath);
  c->songLengths = SongLengthSettings();
  c->unicodeHost = 0;
  c->tagCodePage = kSystemCodePage;
}

}  // namespace

void BuildConfiguration(IniReader reader, void* context, Configuration* configuration) {
  Configuration& c = *configuration;
  ClearReadSettings(&c);

  reader("MDXDRVPath", kDefaultDriverPath, c.mdxdrvPath, kPathSize, context);

  char key[32];
  size_t position = 0;
  int n = 0;
  for (int i = 0; i < kFileTypeCount; ++i) {
    FileTypeEntry& entry = c.fileTypeTable[n];
    std::snprintf(key, sizeof key, "TYP_%d", i);
    reader(key, "", entry.typeDescription, kTextSize, context);
    if (entry.typeDescription[0] == '\0') continue;
    std::snprintf(key, sizeof key, "EXT_%d", i);
    reader(key, "", entry.extensionList, kTextSize, context);
    std::snprintf(key, sizeof key, "OPT_%d", i);
    reader(key, "", entry.driverOptions, kDriverOptionsSize, context);
    AppendHostPair(c.hostFileTypes, &position, entry.extensionList, entry.typeDescription);
    ++n;
  }
  if (n == 0) {
    FileTypeEntry& entry = c.fileTypeTable[0];
    CopyText(entry.typeDescription, kTextSize, kBuiltInTypeDescription);
    CopyText(entry.extensionList, kTextSize, kBuiltInTypeExtensions);
    CopyText(entry.driverOptions, kDriverOptionsSize, kBuiltInTypeOptions);
    AppendHostPair(c.hostFileTypes, &position, entry.extensionList, entry.typeDescription);
    n = 1;
  }
  for (int i = n; i < kFileTypeCount; ++i) {
    std::memset(&c.fileTypeTable[i], 0, sizeof c.fileTypeTable[i]);
  }
  c.hostFileTypes[position] = '\0';

  int m = 0;
  for (int j = 0; j < kPdxSearchPathCount; ++j) {
    char* slot = c.pdxSearchPaths[m];
    std::snprintf(key, sizeof key, "PDXPath_%d", j);
    reader(key, "", slot, kPathSize, context);
    size_t length = std::strlen(slot);
    if (length == 0) continue;
    if (!EndsWithPathSeparator(slot)) {
      // A directory of 259 characters has no room for its separator. Without one it
      // would glue onto the bank's name, and any name would take the candidate past
      // the path limit anyway, so the value is left out and the slot reused.
      if (length + 1 >= kPathSize) {
        slot[0] = '\0';
        continue;
      }
      slot[length] = '\\';
      slot[length + 1] = '\0';
    }
    ++m;
  }
  for (int j = m; j < kPdxSearchPathCount; ++j) c.pdxSearchPaths[j][0] = '\0';

  c.songLengths.loops = ReadNumberUpTo(reader, context, "SongLoops", kSongLoopsMax);
  c.songLengths.fadeMs = ReadNumberUpTo(reader, context, "SongFadeMs", kSongFadeMsMax);
  c.unicodeHost = ReadNumberUpTo(reader, context, "UnicodeHost", 1);
  unsigned tagCodePage =
      static_cast<unsigned>(ReadNumberUpTo(reader, context, "TagCodePage", kCodePageMax));
  c.tagCodePage = IsKnownCodePage(tagCodePage) ? tagCodePage : kSystemCodePage;
}

bool SetIniPathFromLibrary(char* iniPath, const char* libraryFullPath) {
  // Room is kept for ".ini"; a library path too long for that leaves iniPath empty
  // rather than naming some other file.
  if (!StripExtension(iniPath, kPathSize - 4, libraryFullPath) || iniPath[0] == '\0') {
    iniPath[0] = '\0';
    return false;
  }
  return AppendText(iniPath, kPathSize, ".ini");
}

}  // namespace orvela
