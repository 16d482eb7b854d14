// Windows only: the ANSI form of a UTF-16 text, for paths the system's ANSI functions
// and the driver's command line take.
#pragma once
#include <cstddef>

namespace orvela {

// The ANSI form of text into out (size bytes with the NUL), only when it turns back into
// exactly that text: no character replaced by '?' or by a look-alike. False otherwise,
// and when it does not fit.
bool ExactAnsiForm(const wchar_t* text, char* out, size_t size);

// The same in the code page codePage (ExactAnsiForm takes the system's ANSI code page).
bool ExactCodePageForm(unsigned codePage, const wchar_t* text, char* out, size_t size);

// The exact ANSI form of an existing path, else that of its short name, which the code
// page holds where the long name has characters it lacks (a folder named in another
// script); a path that ends in a separator keeps it. False when neither form is exact
// or fits.
bool ExactOrShortAnsiForm(const wchar_t* path, char* out, size_t size);

}  // namespace orvela
