// Writes the starting corpora of the preparation fuzz targets: valid LZX images,
// MDX songs with packed and plain bodies and banks, and GYMX files, so that fuzzing
// begins inside the formats rather than at their tags.
//   prepare_seed_writer <lzx seed dir> <mdx seed dir> <gym seed dir>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/lzx_encoder.h"
#include "support/prepare_fixtures.h"

using orvela::test::Bytes;
namespace t = orvela::test;

namespace {

void Write(const std::string& directory, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(directory);
  t::WriteFileBytes(directory + "/" + name, bytes);
}

// The layout fuzz_prepare_mdx takes apart: song length, song, bank.
Bytes SongAndBank(const Bytes& song, const Bytes& bank) {
  Bytes out = {static_cast<uint8_t>(song.size() >> 8), static_cast<uint8_t>(song.size())};
  out.insert(out.end(), song.begin(), song.end());
  out.insert(out.end(), bank.begin(), bank.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <lzx dir> <mdx dir> <gym dir>\n", argv[0]);
    return 2;
  }
  const std::string lzx = argv[1];
  const std::string mdx = argv[2];
  const std::string gym = argv[3];
  const Bytes body = t::MdxBody(600, 7);
  const Bytes bank = t::PdxBank(3, 200, 8);
  const Bytes text = t::BytesOf("t120 @1 v15 o4 l8 cdefgab>c< [ccgg aag4]2 cdefgab>c<\r\n");

  Write(lzx, "body", t::LzxEncode(body));
  Write(lzx, "bank", t::LzxEncode(bank));
  Write(lzx, "text", t::LzxEncode(text));
  Write(lzx, "run", t::LzxEncode(Bytes(3000, 0x88)));
  Write(lzx, "example", t::LzxImage({0xCD, 0x41, 0x42, 0xFE, 0x00, 0x00, 0x00}, 7, 40));

  const std::string title = "Seed song\r\n";
  Write(mdx, "plain", SongAndBank(t::MdxFile(title, "b", body), bank));
  Write(mdx, "packed-bank", SongAndBank(t::MdxFile(title, "b", body), t::LzxEncode(bank)));
  Write(mdx, "packed-body", SongAndBank(t::MdxFile(title, "b", t::LzxEncode(body)), bank));
  Write(mdx, "both-packed",
        SongAndBank(t::MdxFile(title, "b", t::LzxEncode(body)), t::LzxEncode(bank)));
  Write(mdx, "no-bank", SongAndBank(t::MdxFile(title, "", t::LzxEncode(text)), {}));

  Bytes stream;
  for (int f = 0; f < 200; ++f) {
    stream.insert(stream.end(), {0x01, 0x28, static_cast<uint8_t>(f), 0x00});
  }
  Write(gym, "packed", t::GymxPacked(stream));
  Write(gym, "stored", t::GymxFile(0, stream, "Song", "Game"));
  Write(gym, "plain", stream);
  return 0;
}
