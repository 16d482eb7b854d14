#include "info/title_text.h"

#include <cstring>

#include "platform/code_page.h"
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

void Terminate(TitleText& title) {
  if (title.wide) {
    title.wide[title.length] = u'\0';
  } else {
    title.text[title.length] = '\0';
  }
}

void PutByte(TitleText& title, uint8_t byte) {
  if (!HasRoom(title)) return;
  if (title.wide) {
    title.wide[title.length++] = static_cast<char16_t>(byte);
  } else {
    title.text[title.length++] = static_cast<char>(byte);
  }
  Terminate(title);
}

// The longest piece of the file's text a title takes in one go: far beyond the line
// (128 bytes) and field (32 bytes) texts of the formats.
constexpr size_t kPieceBytes = 512;

// A piece of the file's text, gathered whole before it goes in: a wide title decodes
// it at once, so that a double-byte character is never torn apart.
void PutFileText(TitleText& title, const uint8_t* bytes, size_t count) {
  if (title.wide) {
    if (!HasRoom(title)) return;
    title.length += DecodeText(title.codePage, bytes, count, title.wide + title.length,
                               title.capacity - 1 - title.length);
    Terminate(title);
    return;
  }
  size_t start = title.length;
  for (size_t i = 0; i < count; ++i) {
    if (!HasRoom(title)) {
      EndOnWholeCharacter(title, start);
      return;
    }
    PutByte(title, bytes[i]);
  }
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

TitleText StartWideTitle(char16_t* buffer, size_t capacity) {
  TitleText title;
  title.wide = buffer;
  title.capacity = capacity;
  title.length = 0;
  if (capacity > 0) buffer[0] = u'\0';
  return title;
}

void AppendString(TitleText& title, const char* text) {
  size_t start = title.length;
  const char* p = text;
  for (; *p != '\0' && HasRoom(title); ++p) PutByte(title, static_cast<uint8_t>(*p));
  if (*p != '\0' && !title.wide) EndOnWholeCharacter(title, start);
}

void AppendLineText(TitleText& title, ByteView bytes) {
  uint8_t piece[kPieceBytes];
  size_t count = 0;
  for (size_t i = 0; i < bytes.size && count < sizeof piece; ++i) {
    uint8_t byte = bytes.data[i];
    if (byte == 0x1A || byte == 0x00) break;
    if (byte == 0x0D || byte == 0x0A) continue;
    piece[count++] = byte;
  }
  PutFileText(title, piece, count);
}

void AppendFieldText(TitleText& title, ByteView field) {
  size_t count = 0;
  while (count < field.size && count < kPieceBytes && field.data[count] != 0x00) ++count;
  PutFileText(title, field.data, count);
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
  Terminate(title);
  AppendString(title, "(");
  // Leave room for the closing parenthesis whatever the path's length.
  size_t capacity = title.capacity;
  title.capacity = capacity - 1;
  AppendString(title, path);
  title.capacity = capacity;
  AppendString(title, ")");
}

void SetWidePathTitle(TitleText& title, const char16_t* path) {
  if (!title.wide || title.capacity < 3) return;
  title.length = 0;
  AppendString(title, "(");
  size_t end = title.capacity - 2;  // the closing parenthesis and the NUL stay free
  for (const char16_t* p = path; *p != u'\0' && title.length < end; ++p) {
    bool pairStart = *p >= 0xD800 && *p <= 0xDBFF;
    if (pairStart && title.length + 1 >= end) break;
    title.wide[title.length++] = *p;
  }
  Terminate(title);
  AppendString(title, ")");
}

}  // namespace orvela
