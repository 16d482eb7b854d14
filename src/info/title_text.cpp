#include "info/title_text.h"

#include <cstring>

#include "platform/platform.h"

namespace orvela {

namespace {

// Drops a lead byte at the end of the piece that began at pieceStart (a character
// boundary) when its trail byte did not make it into the title. Only for a piece cut
// short by the title's size: the file's own text passes through as it is, whatever
// its last byte.
void EndOnWholeCharacter(TitleText& title, size_t pieceStart) {
  size_t i = pieceStart;
  while (i < title.length) {
    i += IsLeadByte(static_cast<unsigned char>(title.text[i])) ? 2 : 1;
  }
  if (i > title.length) --title.length;
  title.text[title.length] = '\0';
}

bool HasRoom(const TitleText& title) { return title.length + 1 < title.capacity; }

void PutByte(TitleText& title, uint8_t byte) {
  if (!HasRoom(title)) return;
  title.text[title.length++] = static_cast<char>(byte);
  title.text[title.length] = '\0';
}

}  // namespace

TitleText StartTitle(char* buffer, size_t capacity) {
  TitleText title;
  title.text = buffer;
  title.capacity = capacity;
  title.length = 0;
  if (capacity > 0) buffer[0] = '\0';
  return title;
}

void AppendString(TitleText& title, const char* text) {
  size_t start = title.length;
  const char* p = text;
  for (; *p != '\0' && HasRoom(title); ++p) PutByte(title, static_cast<uint8_t>(*p));
  if (*p != '\0') EndOnWholeCharacter(title, start);
}

void AppendLineText(TitleText& title, ByteView bytes) {
  size_t start = title.length;
  for (size_t i = 0; i < bytes.size; ++i) {
    uint8_t byte = bytes.data[i];
    if (byte == 0x1A || byte == 0x00) break;
    if (byte == 0x0D || byte == 0x0A) continue;
    if (!HasRoom(title)) {
      EndOnWholeCharacter(title, start);
      break;
    }
    PutByte(title, byte);
  }
}

void AppendFieldText(TitleText& title, ByteView field) {
  size_t start = title.length;
  for (size_t i = 0; i < field.size && field.data[i] != 0x00; ++i) {
    if (!HasRoom(title)) {
      EndOnWholeCharacter(title, start);
      break;
    }
    PutByte(title, field.data[i]);
  }
}

void AppendBracketedField(TitleText& title, ByteView field) {
  if (field.size == 0 || field.data[0] == 0x00) return;
  if (title.length > 0) AppendString(title, " ");
  AppendString(title, "[ ");
  AppendFieldText(title, field);
  AppendString(title, " ]");
}

void SetPathTitle(TitleText& title, const char* path) {
  if (title.capacity < 3) return;
  title.length = 0;
  title.text[0] = '\0';
  AppendString(title, "(");
  // Leave room for the closing parenthesis whatever the path's length.
  size_t capacity = title.capacity;
  title.capacity = capacity - 1;
  AppendString(title, path);
  title.capacity = capacity;
  AppendString(title, ")");
}

}  // namespace orvela
