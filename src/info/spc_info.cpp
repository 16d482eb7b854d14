// SPC titles and lengths from the ID666 text tag: song title at 0x2E, game title at
// 0x4E, play time in seconds as up to three digits at 0xA9.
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

// The tag's digits are compared as signed characters: bytes 0x80..0xFF count as
// below '0'. Nothing tests against '9', so 'A' reads as the digit 17.
bool BelowZeroDigit(uint8_t byte) { return static_cast<signed char>(byte) < '0'; }

}  // namespace

void SpcTitleFrom(ByteView tag, TitleText& title) {
  AppendFieldText(title, tag.Slice(kGameAt, kFieldBytes));
  AppendBracketedField(title, tag.Slice(kSongAt, kFieldBytes));
}

void SpcLengthFrom(ByteView tag, int* lengthMs) {
  const uint8_t* digits = tag.At(kSecondsAt, kSecondsBytes);
  if (!digits || BelowZeroDigit(digits[0])) return;
  int seconds = 0;
  for (size_t i = 0; i < kSecondsBytes && !BelowZeroDigit(digits[i]); ++i) {
    seconds = seconds * 10 + (digits[i] - '0');
  }
  *lengthMs = seconds * 1000;
}

void DescribeSpc(const char* path, TitleText* title, int* lengthMs) {
  if (!title && !lengthMs) return;
  File file = File::Open(path, FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  // The file has no magic that is tested; one read takes the whole text tag.
  uint8_t buffer[kTagBytes];
  ByteView tag = ReadHead(file, buffer, sizeof buffer);
  if (title) SpcTitleFrom(tag, *title);
  if (lengthMs) SpcLengthFrom(tag, lengthMs);
}

}  // namespace orvela
