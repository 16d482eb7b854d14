// The driver command line: the whole description of a song for the driver.
#pragma once

#include "settings/configuration.h"

namespace orvela {

// Writes into commandLine (808 bytes): the MDXDRVPath setting of configuration, " /U "
// and pdxDirectory when it is not empty, the options of the first file type listing
// path's extension, " /Y34 n" with song - 1 for a file of a multi-song kind (when song
// is above 0), and the quoted path. Answers 0 and leaves commandLine untouched when
// path is empty or the whole line would not fit: a cut line would hand the driver a
// wrong path.
int BuildCommandLine(const Configuration& configuration, int song, char* commandLine,
                     const char* pdxDirectory, const char* path);

// How many bytes at the start of every command line BuildCommandLine writes are the
// driver setting: the only part that can name the driver program when it is started.
unsigned DriverProgramPart(const Configuration& configuration);

}  // namespace orvela
