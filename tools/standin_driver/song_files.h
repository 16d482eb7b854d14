// The Win32 file access behind the song checks.
#pragma once
#include "song_check.h"

namespace orvela::standin {

SongFiles Win32SongFiles();

}  // namespace orvela::standin
