// The current NSF song and the song count, taken from the file's header when an NSF
// file is about to play.
#include "nsf/nsf_song.h"

#include "formats/nsf_header.h"
#include "platform/platform.h"

namespace orvela {

volatile int CurrentSongNumber = 1;
volatile int SongCount = 1;
char LastNsfPath[kPathSize];

int CurrentSong() { return CurrentSongNumber; }

void ResetNsfSongState() {
  CurrentSongNumber = 1;
  SongCount = 1;
  LastNsfPath[0] = '\0';
}

void TakeNsfSong(const char* path) {
  int count = 1;
  File file = File::Open(path, FileMode::ReadShareRead);
  uint8_t head[kNsfSongHeadBytes];
  uint32_t got = 0;
  NsfHeader header;
  if (file.IsOpen() && file.Read(head, sizeof head, &got) && got <= sizeof head &&
      ReadNsfHeader(ByteView(head, got), &header)) {
    // Playing the same file again keeps its song: that is how a song change made
    // through the host's controls survives the restart of the playlist entry.
    if (CompareNoCase(path, LastNsfPath) != 0) {
      CopyText(LastNsfPath, sizeof LastNsfPath, path);
      CurrentSongNumber = header.startSong != 0 ? header.startSong : 1;
    }
    count = header.songCount != 0 ? header.songCount : 1;
  }
  SongCount = count;
}

}  // namespace orvela
