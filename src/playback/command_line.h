// The driver command line: the whole description of a song for the driver.
#pragma once

namespace orvela {

// Writes into commandLine (808 bytes): the MDXDRVPath setting, " /U " and pdxDirectory
// when it is not empty, the options of the first file type listing path's extension,
// " /Y34 n" for an NSF type, and the quoted path. Answers 0 and leaves commandLine
// untouched when path is empty or the whole line would not fit: a cut line would hand
// the driver a wrong path.
int BuildCommandLine(char* commandLine, const char* pdxDirectory, const char* path);

// How many bytes at the start of every command line BuildCommandLine writes are the
// driver setting: the only part that can name the driver program when it is started.
unsigned DriverProgramPart();

}  // namespace orvela
