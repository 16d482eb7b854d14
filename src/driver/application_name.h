// The program path that starting the driver names explicitly.
#pragma once
#include <cstddef>

namespace orvela {

// The driver setting may begin with an unquoted path holding a blank
// ("C:\Program Files\...\mdxdrv.exe /A2"). Left to itself, process creation would try
// "C:\Program.exe" and the like first. For such a command line, out receives the
// program path: the longest prefix within the first programPart bytes and before any
// double quote that ends in ".exe" (any case) and is followed by a blank or the end,
// when it holds a blank and a directory part. programPart is the length of the driver
// setting the line begins with: what the module appends behind it (a PDX directory,
// options) may hold ".exe " as well and is never the program. Answers false, with out
// empty, for every other command line (a quoted path, a path without blanks, a bare
// program name the system searches for) and when the path does not fit size bytes.
bool DriverApplicationName(const char* commandLine, size_t programPart, char* out, size_t size);

}  // namespace orvela
