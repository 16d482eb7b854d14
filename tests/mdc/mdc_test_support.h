// Helpers shared by the MDC tests: hex text for readable tables, writers into memory,
// and translations of one stream or one whole song without any file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mdc/convert.h"
#include "formats/mdc_layout.h"
#include "mdc/mdc_scan.h"
#include "mdc/mdx_song.h"
#include "mdc/mdx_writer.h"
#include "mdc/translate_track.h"

namespace orvela::test {

using Bytes = std::vector<uint8_t>;

// "AD 2F" -> {0xAD, 0x2F}; blanks are ignored.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  int half = -1;
  for (char ch : text) {
    int v = ch >= '0' && ch <= '9' ? ch - '0'
            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                     : -1;
    if (v < 0) continue;
    if (half < 0) {
      half = v;
    } else {
      out.push_back(static_cast<uint8_t>(half * 16 + v));
      half = -1;
    }
  }
  return out;
}

inline std::string HexOf(const Bytes& bytes) {
  std::string out;
  char piece[4];
  for (uint8_t b : bytes) {
    std::snprintf(piece, sizeof piece, out.empty() ? "%02X" : " %02X", b);
    out += piece;
  }
  return out;
}

inline Bytes Repeat(const Bytes& piece, size_t times) {
  Bytes out(piece.size() * times);
  for (size_t i = 0; i < times && !piece.empty(); ++i) {
    std::memcpy(out.data() + i * piece.size(), piece.data(), piece.size());
  }
  return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  // (resize and copy: GCC 12 warns falsely about vector::insert here)
  size_t at = a.size();
  a.resize(at + b.size());
  if (!b.empty()) std::memcpy(a.data() + at, b.data(), b.size());
  return a;
}

using MdxWriterPtr = std::unique_ptr<MdxWriter>;

inline MdxWriterPtr MemoryWriter() { return MdxWriterPtr(new MdxWriter); }

// Everything put so far.
inline Bytes WrittenBytes(const MdxWriter* writer) {
  return Bytes(writer->bytes.get(), writer->bytes.get() + writer->total);
}

// The track for the stream at image position stream, scanned and translated as the
// conversion does it.
inline void TranslateStream(MdxWriter* writer, ByteView image, size_t stream) {
  TranslateTrack(writer, image, ScanMdcStream(image, stream));
}

// The track translated from a stream that is the whole image.
inline Bytes TranslatedTrack(const Bytes& stream, MdxWriterPtr* keep = nullptr) {
  MdxWriterPtr writer = MemoryWriter();
  TranslateStream(writer.get(), ByteView(stream.data(), stream.size()), 0);
  Bytes out = WrittenBytes(writer.get());
  if (keep) *keep = std::move(writer);
  return out;
}

struct SongResult {
  bool accepted = false;  // the header was taken
  bool written = false;   // WriteMdxSong succeeded
  Bytes mdx;
};

// The whole song in memory, with the PDX name as the file gives it.
inline SongResult TranslatedSong(const Bytes& mdc) {
  SongResult r;
  ByteView image(mdc.data(), mdc.size());
  MdcHeader header;
  r.accepted = ReadMdcHeader(image, &header);
  r.written = TranslateMdcToMdx(image, &r.mdx);
  return r;
}

}  // namespace orvela::test
