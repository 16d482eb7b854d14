// The entries of the host's Unicode record: UTF-16 paths turned into ANSI ones, UTF-16
// titles; everything else as for the ANSI record.
#pragma once

#include "host/host_paths.h"
#include "settings/configuration.h"

namespace orvela {

void GetFileInfoUnicode(const wchar_t* path, wchar_t* title, int* lengthMs);
int InfoBoxUnicode(const wchar_t* path, void* parent);
int IsOurFileUnicode(const wchar_t* path);
int PlayUnicode(const wchar_t* path);
// Quit, then the copies the Unicode Play made go.
void QuitUnicode();

// The same with the settings and the short-name lookup handed in (the entries use the
// module's settings and the system's lookup).
void DescribeHostPath(const Configuration& configuration, const wchar_t* path,
                      ShortNameLookup lookup, wchar_t* title, int* lengthMs);
int PlayHostPathWith(const Configuration& configuration, const wchar_t* path,
                     ShortNameLookup lookup);

// The path the Unicode Play received last, for GetFileInfo with no path.
const wchar_t* CurrentHostFile();

}  // namespace orvela
