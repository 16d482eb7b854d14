// One file as the host's playlist shows it, and what a playback of it would look for.
#include <cstring>

#include "info/file_info.h"
#include "formats/mdc_layout.h"
#include "formats/nsf_header.h"
#include "nsf/nsf_song.h"
#include "orvela_info.h"
#include "platform/platform.h"
#include "prepare/mdx_image.h"
#include "prepare/mdx_prepare.h"
#include "formats/whole_file.h"
#include "settings/file_kind.h"
#include "unicode_title.h"

namespace orvela::tools {

namespace {

// The bank's name as the playback hands it to the search: an MDX header's, or an MDC
// song's when it fits the search's name buffer (a longer one stops the conversion).
// None for a song that names no bank, and for one the playback takes no name from.
std::optional<std::string> BankNameOf(FileKind kind, ByteView file) {
  if (kind == FileKind::Mdx) {
    MdxHeader header;
    if (!ReadMdxHeader(file, &header) || header.pdxName[0] == '\0') return std::nullopt;
    return std::string(header.pdxName);
  }
  MdcHeader header;
  ByteView name;
  if (!ReadMdcHeader(file, &header) || !MdcPdxName(file, header, &name) || name.size == 0) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(name.data), name.size);
}

void FindBank(FileReport* report, FileKind kind, const PdxSearchPathList& searchPaths) {
  uint32_t size = 0;
  HeapBlock file = LoadWholeFile(report->path.bytes.c_str(), &size);
  if (!file) return;
  report->pdxName = BankNameOf(kind, ByteView(file.get(), size));
  if (!report->pdxName || report->pdxName->size() >= kPathSize) return;
  // The playback's own search: the song's folder, the PDXPath_n folders, then the bare
  // name in the current folder, which stands for the host's.
  char directory[kPathSize] = "";
  uint32_t bankSize = 0;
  report->pdxFound =
      static_cast<bool>(FindPdx(report->path.bytes.c_str(), directory, report->pdxName->c_str(),
                                &bankSize, searchPaths));
}

void CountSongs(FileReport* report) {
  File file = File::Open(report->path.bytes.c_str(), FileMode::ReadShareRead);
  if (!file.IsOpen()) return;
  uint8_t head[kNsfSongHeadBytes] = {};
  uint32_t got = 0;
  if (!file.Read(head, sizeof head, &got)) return;
  NsfHeader header;
  if (ReadNsfHeader(ByteView(head, got), &header)) report->songs = header.songCount;
}

}  // namespace

FileReport DescribeForUser(const ToolArgument& path, const Configuration& configuration,
                           bool unicode) {
  FileReport report;
  report.path = path;
  const char* bytes = path.bytes.c_str();
  // The same open the title and length readers make: if it fails they read nothing.
  report.readable = File::Open(bytes, FileMode::ReadShareRead).IsOpen();
  // NSF titles carry the current song, which only playing an NSF file changes; a
  // module that has played nothing shows song 1.
  CurrentSongNumber = 1;
  char title[kTitleSize] = "";
  int lengthMs = 0;
  GetFileInfo(configuration.songLengths, bytes, title, &lengthMs);
  report.title = title;
  report.lengthMs = lengthMs;
  if (unicode) report.unicodeTitle = UnicodeTitle(configuration, path.bytes, path.utf8);
  FileKind kind = KindOfPath(bytes);
  if (report.readable && (kind == FileKind::Mdx || kind == FileKind::Mdc)) {
    FindBank(&report, kind, configuration.pdxSearchPaths);
  }
  if (report.readable && kind == FileKind::Nsf) CountSongs(&report);
  return report;
}

}  // namespace orvela::tools
