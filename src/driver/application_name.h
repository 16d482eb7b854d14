// The program path that starting the driver names explicitly.
#pragma once
#include <cstddef>

namespace orvela {

// Whether path names an existing file (not a directory).
using ProgramFileTest = bool (*)(const char* path);

// The driver setting may begin with an unquoted path holding a blank
// ("C:\Program Files\...\mdxdrv.exe /A2"). Left to itself, process creation would try
// "C:\Program.exe" and the like first. The candidates for the program are the prefixes
// within the first programPart bytes and before any double quote that end in ".exe"
// (any case) and are followed by a blank or the end. They are tried shortest first:
// the first that isFile finds is the program, and when none exists, the shortest.
// Options after the program may hold ".exe " themselves ("/Lc:\tools\x.exe /B"), and
// so may directories ("C:\old.exe tools\mdxdrv.exe"); shortest first is also how the
// system itself takes the line apart. When that program holds a blank and a directory
// part, out receives it. programPart is the length of the driver setting the line
// begins with: what the module appends behind it (a PDX directory, options) is never
// the program.
// Answers false, with out empty, for every other command line (a quoted path, a path
// without blanks, a bare program name the system searches for) and when the path does
// not fit size bytes.
bool DriverApplicationName(const char* commandLine, size_t programPart, ProgramFileTest isFile,
                           char* out, size_t size);

// The program the driver setting names, as it names it: the text of a quoted path,
// else the candidate DriverApplicationName would take (an existing one first), else
// the setting's first word. false, with out empty, when there is none or it does not
// fit size bytes.
bool NameDriverProgram(const char* driverSetting, size_t programPart, ProgramFileTest isFile,
                       char* out, size_t size);

}  // namespace orvela
