// Header fixtures of the formats whose titles and lengths the playlist shows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvela::test {

using InfoBytes = std::vector<uint8_t>;

// An MDX file: the title bytes exactly as given (real files end them with CR LF), 0x1A,
// an empty PDX name and a short body.
InfoBytes MdxTitleFile(const std::string& titleBytes);

// An MDC file with a 64-byte header. The title, ended by 0x1A, lies behind the header
// and the header's title offset points at it; with no title the offset is 0.
InfoBytes MdcTitleFile(const std::optional<std::string>& title);
// The same header with the title offset set to any value (nothing behind the header).
InfoBytes MdcHeaderWithTitleOffset(uint32_t titleOffset);

// A 128-byte NSF header ("NESM", 0x1A, version 1) with the song count, start song and
// name field (32 bytes, NUL-padded; a name of 32 bytes leaves no NUL).
InfoBytes NsfHeader(const std::string& name, uint8_t songs, uint8_t startSong);

// A 256-byte SPC header with the ID666 song and game fields and three bytes of play
// seconds at 0xA9.
InfoBytes SpcFile(const std::string& song, const std::string& game, const char seconds[3]);

// A GYM command stream of frames waits, each after a register write of either port
// and, every tenth frame, a PSG write.
InfoBytes GymStream(int frames);

enum class GymxSongData { Stored, Packed, Damaged };

// A GYMX file: the 428-byte header with both titles and the unpacked size (the real
// one unless announcedSize says otherwise; 0 for stored data), then the song data.
// Damaged data are packed with a broken checksum, which zlib always refuses.
InfoBytes GymxFile(const std::string& song, const std::string& game, const InfoBytes& stream,
                   GymxSongData songData, std::optional<uint32_t> announcedSize = std::nullopt);

}  // namespace orvela::test
