// SPC titles and lengths from the ID666 tag: song title at 0x2E, game title at 0x4E,
// play time in seconds at 0xA9, as up to three digits in the text form of the tag or as
// a little-endian 16-bit number in its binary form.
#include "info/header_reads.h"
#include "info/info_parsers.h"
#include "info/info_readers.h"

namespace orvela {

namespace {
constexpr size_t kSongAt = 0x2E;
constexpr size_t kGameAt = 0x4E;
constexpr size_t kFieldBytes = 32;
constexpr size_t kSecondsAt = 0xA9;
constexpr size_t kSecondsBytes = 3;
constexpr uint32_t kTagBytes = kSecondsAt + kSecondsBytes;
// Every SPC file starts with this text; anything else named .spc is no SPC file and
// gets the defaults, as any file that is not of its format.
constexpr char kSignature[] = "SNES-SPC700 Sound File Data";
constexpr size_t kSignatureBytes = sizeof kSignature - 1;
// The binary form's play time is taken for real only from 1 second to 8190.
constexpr uint32_t kBinarySecondsMax = 8190;

// The tag's digits are compared as signed characters: bytes 0x80..0xFF count as
// below '0'. Nothing tests against '9', so 'A' reads as the digit 17.
bool BelowZeroDigit(uint8_t byte) { return static_cast<signed char>(byte) < '0'; }

bool HasSignature(ByteView tag) {
  const uint8_t* text = tag.At(0, kSignatureBytes);
  if (!text) return false;
  for (size_t i = 0; i < kSignatureBytes; ++i) {
    if (text[i] != static_cast<uint8_t>(kSignature[i])) return false;
  }
  return true;
}

void SpcTextLengthFrom(ByteView tag, int* lengthMs) {
  const uint8_t* digits = tag.At(kSecondsAt, kSecondsBytes);
  if (!digits || BelowZeroDigit(digits[0])) return;
  int seconds = 0;
  for (size_t i = 0; i < kSecondsBytes && !BelowZeroDigit(digits[i]); ++i) {
    seconds = seconds * 10 + (digits[i] - '0');
  }
  *lengthMs = seconds * 1000;
}

}  // namespace

void SpcTitleFrom(ByteView tag, TitleText& title) {
  if (!HasSignature(tag)) return;
  AppendFieldText(title, tag.Slice(kGameAt, kFieldBytes));
  AppendBracketedField(title, tag.Slice(kSongAt, kFieldBytes));
}

// The text reading first, exactly as it stands; only where it finds no length (it
// would give the default) do the bytes count as the binary form.
void SpcLengthFrom(ByteView tag, int* lengthMs) {
  if (!HasSignature(tag)) return;
  int text = 0;
  SpcTextLengthFrom(tag, &text);
  if (text != 0) {
    *lengthMs = text;
    return;
  }
  uint32_t seconds = 0;
  tag.LE16(kSecondsAt, &seconds);
  if (seconds >= 1 && seconds <= kBinarySecondsMax) *lengthMs = static_cast<int>(seconds * 1000);
}

void DescribeSpc(const char* path, const SongLengthSettings&, TitleText* title, int* lengthMs) {
  if (!title && !lengthMs) return;
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  // One read takes the signature and the whole text tag.
  uint8_t buffer[kTagBytes];
  ByteView tag = ReadHead(file, buffer, sizeof buffer);
  if (title) SpcTitleFrom(tag, *title);
  if (lengthMs) SpcLengthFrom(tag, lengthMs);
}

void DescribeSpcImage(ByteView file, const SongLengthSettings&, TitleText* title,
                      int* lengthMs) {
  if (title) SpcTitleFrom(file, *title);
  if (lengthMs) SpcLengthFrom(file, lengthMs);
}

}  // namespace orvela
