// The damaged files of each format the module reads, built from small valid fixtures:
// every truncation, header numbers pointed at and past the end, huge announced sizes,
// the format's own breakages, and seeded byte flips.
#pragma once
#include "support/damaged_inputs.h"

namespace orvela::test {

// The valid files the corpora start from; the songs name their bank kCorpusBankName.
struct CorpusFixtures {
  Bytes plainSong;   // MDX with a plain body
  Bytes packedSong;  // MDX with an LZX-packed body
  Bytes timedSong;   // MDX that the length walker times: every command bearing on time
  Bytes timedPackedSong;  // the same with its body packed
  Bytes plainBank;
  Bytes packedBank;
  Bytes lzxImage;      // packed by the test encoder
  Bytes lzxHandMade;   // every item form, with flag bytes inside items
  Bytes lzxUnpacked;   // what lzxHandMade unpacks to
  Bytes mdcSong;       // generated, every kind of command
  Bytes mdcHandMade;   // title, bank, the ADPCM channel, a loop, voices
  Bytes gymStream;     // plain GYM
  Bytes gymxStored;
  Bytes gymxPacked;
  Bytes nsf;
  Bytes spc;
};
const CorpusFixtures& Fixtures();

DamagedInputs DamagedMdxSongs();
DamagedInputs DamagedPdxBanks();
DamagedInputs DamagedLzxImages();
DamagedInputs DamagedMdcSongs();
DamagedInputs DamagedGymFiles();
DamagedInputs DamagedNsfFiles();
DamagedInputs DamagedSpcFiles();

}  // namespace orvela::test
