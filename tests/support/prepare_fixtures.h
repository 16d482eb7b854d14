// Fixture builders for MDX songs, PDX banks and GYMX files. The files and the fresh
// temporary directory per test that the module's scratch files land in come with them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/fixture_files.h"

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

// An MDX file: title bytes, 0x1A, the PDX name, NUL, then body. The title is taken as
// it stands (add "\r\n" for the usual convention; it may hold any byte, even NUL).
Bytes MdxFile(const std::string& title, const std::string& pdxName, const Bytes& body);

// A plain MDX body that is not an LZX image: a small, text-like song structure
// of about size bytes (deterministic for a seed).
Bytes MdxBody(size_t size, uint32_t seed = 1);

// A PDX-like bank: a table of 96 entries (BE32 offset, BE32 length) followed by the
// samples, each sampleSize bytes of smooth ADPCM-like data (deterministic for a seed).
Bytes PdxBank(unsigned sampleCount, size_t sampleSize, uint32_t seed = 1);

// What a GYMX header holds: five text fields of 32 bytes (a longer text is cut to its
// field; one of 32 bytes leaves no NUL) and the unpacked size of the song data.
struct GymxHeader {
  std::string song;
  std::string game;
  std::string copyright;
  std::string emulator;
  std::string dumper;
  uint32_t unpackedSize = 0;
};
// A GYMX file: the tag, the text fields at 4, 36, 68, 100 and 132, zeros up to offset
// 424, the unpacked size little-endian at 424, then songData from offset 428.
Bytes GymxImage(const GymxHeader& header, const Bytes& songData);

// A GYMX file of GymxImage with both title fields cut to 31 bytes, so that each ends in
// a NUL, and no other text.
Bytes GymxFile(uint32_t unpackedSize, const Bytes& songData, const std::string& songTitle = "",
               const std::string& gameTitle = "");
// A GYMX file whose song data is stream packed with zlib, announcing stream's size.
Bytes GymxPacked(const Bytes& stream);
// zlib at its default level (the stream with its zlib header).
Bytes ZlibPack(const Bytes& data);

Bytes BytesOf(const std::string& text);

}  // namespace orvela::test
