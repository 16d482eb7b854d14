// Path and extension routines behind every file-type decision of the module.
// Paths are bytes in the ANSI code page: a double-byte character is stepped over whole,
// so a trail byte 0x5C (a backslash on its own) never ends a directory name.
#pragma once
#include <cstddef>

namespace orvela {

// A byte that ends a directory or drive part of a path: '\', '/' or ':'. Every caller
// tests a single byte; whether the bytes before it form a double-byte character is
// each caller's own decision.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The number of leading bytes of path that make its directory part: up to and with its
// last '\\', '/' or ':' that is a character of its own (a double-byte character is
// stepped over whole, its trail byte never counts); 0 when there is none.
size_t DirectoryPartLength(const char* path);

// Whether the last character of path (not merely its last byte) is '\\', '/' or ':'.
// A trail byte 0x5C ends a double-byte character, not a directory name.
bool EndsWithPathSeparator(const char* path);

// dst receives src without its extension: the last dot that no '/', ':' or '\' follows,
// and everything behind it. When that result does not fit dstSize bytes with its NUL,
// dst is left empty and the answer is false (a cut path would name another file).
bool StripExtension(char* dst, size_t dstSize, const char* src);

// dst receives the extension of path without its dot, or "" when there is none.
// An extension that does not fit dstSize leaves dst empty and answers false: such a
// path matches no list.
bool ExtensionOf(char* dst, size_t dstSize, const char* path);

// 1 when ext equals one of the ';'-separated entries of list, ignoring case; else 0.
// A ';' at the end adds no entry; one at the start or two in a row add an empty entry.
// An entry longer than 127 characters matches nothing.
int ExtensionInList(const char* ext, const char* list);

}  // namespace orvela
