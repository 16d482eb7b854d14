// The NSF song state under the name the title reader and its fuzz target still use;
// new code includes nsf/nsf_song.h (and nsf/host_hooks.h for the window hooks).
#pragma once
#include "nsf/nsf_song.h"
