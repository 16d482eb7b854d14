#include "damaged_input_checks.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "info/file_info.h"
#include "mdc/convert.h"
#include "nsf/nsf_song.h"
#include "prepare/gym_prepare.h"
#include "formats/lzx.h"
#include "prepare/mdx_prepare.h"
#include "prepare/scratch.h"
#include "support/mdx_checker.h"
#include "support/prepare_fixtures.h"

namespace orvela::test {

const char* const kCorpusBankName = "bank";

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kGymxTag = 0x584D5947;  // "GYMX" read little-endian
constexpr size_t kGymxHeaderSize = 428;
constexpr size_t kGymxUnpackedSizeAt = 424;
// The LZX header may announce at most this much output per image byte (more is a
// damaged header): a file of a few bytes must never make a caller allocate gigabytes.
constexpr uint64_t kLzxMostOutputPerByte = 256;
// LzxDecode takes any output size; short buffers show that it stops at their end.
constexpr uint32_t kShortOutputs[] = {0, 1, 5, 64};

bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

bool SlotTerminated(const char* slot) { return std::memchr(slot, 0, kPathSize) != nullptr; }

uint32_t ReadLE32At(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

std::string Joined(const std::set<std::string>& names) {
  std::string text = "{";
  for (const auto& name : names) text += (text.size() > 1 ? ", " : "") + name;
  return text + "}";
}

// The temporary directory holds exactly the files the slots name: a preparation that
// gave up left nothing behind, and a slot never names a file that is gone.
std::string ScratchFindings(const CorpusWorkspace& workspace) {
  const std::string& temp = workspace.TempDirectory();
  const struct {
    const char* kind;
    const char* slot;
  } slots[] = {{"GYM", GymScratchSlot}, {"MDC", MdcScratchSlot}, {"MDX", MdxScratchSlot},
               {"PDX", PdxScratchSlot}};
  std::set<std::string> named;
  for (const auto& s : slots) {
    if (!SlotTerminated(s.slot)) return std::string(s.kind) + " slot holds no terminated path";
    if (s.slot[0] == '\0') continue;
    std::string path = s.slot;
    if (path.compare(0, temp.size(), temp) != 0) {
      return std::string(s.kind) + " slot names " + path + " outside the temporary directory";
    }
    if (!FileExists(path)) return std::string(s.kind) + " slot names a missing file " + path;
    named.insert(path.substr(temp.size()));
  }
  std::set<std::string> present;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(temp, error)) {
    if (entry.is_regular_file()) present.insert(entry.path().filename().string());
  }
  if (error) return "cannot list the temporary directory";
  if (present != named) {
    return "the temporary directory holds " + Joined(present) + " but the slots name " +
           Joined(named);
  }
  return "";
}

// The PDX directory the driver is given: inside its 260 bytes, terminated, and when
// not empty ending with a separator so that a bank's name can follow it.
std::string DirectoryFindings(const GuardedBuffer& directory) {
  if (!directory.Intact()) return "PDX directory written past its 260 bytes";
  if (!directory.Terminated()) return "PDX directory without NUL in its 260 bytes";
  const char* text = directory.text();
  size_t length = std::strlen(text);
  if (length != 0 && !IsSeparator(text[length - 1])) {
    return std::string("PDX directory ") + text + " does not end with a separator";
  }
  return "";
}

// Title and length for the playlist: the title inside the 260 bytes the module
// promises, terminated and never empty (the parenthesised path is the fallback), the
// length positive, and the same answers whether both are asked or only one.
std::string DescribeFindings(const std::string& path, const SongLengthSettings& lengths) {
  GuardedBuffer both(kTitleSize);
  GuardedBuffer alone(kTitleSize);
  int length = -1;
  int lengthAlone = -1;
  DescribeFile(lengths, path.c_str(), both.text(), &length);
  DescribeFile(lengths, path.c_str(), alone.text(), nullptr);
  DescribeFile(lengths, path.c_str(), nullptr, &lengthAlone);
  if (!both.Intact() || !alone.Intact()) return "title written past 260 bytes";
  if (!both.Terminated() || !alone.Terminated()) return "title without NUL in 260 bytes";
  if (both.text()[0] == '\0') return "empty title";
  if (std::strcmp(both.text(), alone.text()) != 0) {
    return std::string("title ") + both.text() + " differs asked alone: " + alone.text();
  }
  if (length <= 0) return "length " + std::to_string(length) + " ms";
  if (length != lengthAlone) {
    return "length " + std::to_string(length) + " differs asked alone: " +
           std::to_string(lengthAlone);
  }
  return "";
}

// The same with song lengths off and on.
std::string DescribeFindings(const std::string& path) {
  std::string finding = DescribeFindings(path, kLengthsOff);
  if (!finding.empty()) return finding;
  finding = DescribeFindings(path, kLengthsOn);
  return finding.empty() ? finding : "with song lengths: " + finding;
}

// The PDX name a written song carries (behind its title and 0x1A, up to the NUL).
bool NameInSong(const Bytes& song, std::string* name) {
  auto titleEnd = std::find(song.begin(), song.end(), uint8_t{0x1A});
  if (titleEnd == song.end()) return false;
  auto nameEnd = std::find(titleEnd + 1, song.end(), uint8_t{0});
  if (nameEnd == song.end()) return false;
  name->assign(titleEnd + 1, nameEnd);
  return true;
}

// A song written with an unpacked bank must name that bank so that the driver, given
// the PDX directory, finds it; and the bank holds exactly the bytes its header announced.
std::string UnpackedBankFindings(const Bytes& song, const GuardedBuffer& directory,
                                 const Bytes& bank) {
  if (PdxScratchSlot[0] == '\0') return "";
  std::string name;
  if (!NameInSong(song, &name)) return "the written song has no PDX name field";
  std::string found = std::string(directory.text()) + name;
  if (found != PdxScratchSlot) {
    return "the written song leads the driver to " + found + ", not to " + PdxScratchSlot;
  }
  Bytes unpacked;
  if (!ReadFileBytes(PdxScratchSlot, &unpacked)) return "cannot read the unpacked bank";
  uint32_t announced = LzxUnpackedSize(ByteView(bank.data(), bank.size()));
  if (unpacked.size() != announced) {
    return "unpacked bank of " + std::to_string(unpacked.size()) + " bytes, announced " +
           std::to_string(announced);
  }
  return "";
}

std::string BankSearchFindings(const CorpusWorkspace& workspace, const std::string& songPath,
                               const Bytes& bank) {
  char directory[kPathSize] = "";
  uint32_t size = 0;
  HeapBlock loaded = FindPdx(songPath.c_str(), directory, kCorpusBankName, &size, kNoSearchPaths);
  if (!loaded || size != bank.size()) return "FindPdx does not load the bank beside the song";
  if (workspace.InputDirectory() != directory) {
    return std::string("FindPdx leaves the PDX directory ") + directory;
  }
  return "";
}

Bytes ScratchBytes(const char* slot) {
  Bytes bytes;
  ReadFileBytes(slot, &bytes);
  return bytes;
}

// Keeps the first of the findings added to it, in the order the checks ran.
struct Findings {
  std::string first;
  void operator+=(std::string finding) {
    if (first.empty()) first = std::move(finding);
  }
};

}  // namespace

CorpusWorkspace::CorpusWorkspace(std::string tempDirectory)
    : temp_(std::move(tempDirectory)), inputs_(temp_ + "in" + Separator()) {
  MakeDirectory(inputs_);
}

std::string CorpusWorkspace::Put(const std::string& name, const Bytes& bytes) const {
  std::string path = inputs_ + name;
  WriteFileBytes(path, bytes);
  return path;
}

std::string TryMdxSong(const CorpusWorkspace& workspace, const Bytes& song, const Bytes& bank) {
  DeleteAllScratch();  // as player creation does before it prepares a file
  std::string path = workspace.Put("song.mdx", song);
  workspace.Put(kCorpusBankName, bank);
  GuardedBuffer directory(kPathSize, 0);
  const char* result = PrepareMdx(path.c_str(), directory.text(), kNoSearchPaths);
  std::string finding;
  if (result == path.c_str()) {
    if (MdxScratchSlot[0] || PdxScratchSlot[0]) finding = "handed back the song but kept scratch";
  } else if (result == MdxScratchSlot) {
    if (!MdxScratchSlot[0]) return "handed back an empty MDX slot";
    finding = UnpackedBankFindings(ScratchBytes(MdxScratchSlot), directory, bank);
  } else {
    return "answered neither the song nor the MDX slot";
  }
  Findings findings{finding};
  findings += DirectoryFindings(directory);
  findings += ScratchFindings(workspace);
  findings += BankSearchFindings(workspace, path, bank);
  findings += DescribeFindings(path);
  return findings.first;
}

std::string TryMdcSong(const CorpusWorkspace& workspace, const Bytes& song, const Bytes& bank) {
  DeleteAllScratch();
  std::string path = workspace.Put("song.mdc", song);
  workspace.Put(kCorpusBankName, bank);
  GuardedBuffer directory(kPathSize, 0);
  const char* result = ConvertMdc(path.c_str(), directory.text(), kNoSearchPaths);
  std::string finding;
  if (result == path.c_str()) {
    if (MdcScratchSlot[0] || PdxScratchSlot[0]) finding = "handed back the song but kept scratch";
  } else if (result == MdcScratchSlot) {
    if (!MdcScratchSlot[0]) return "handed back an empty MDC slot";
    Bytes mdx = ScratchBytes(MdcScratchSlot);
    std::string structure = CheckMdxStructure(mdx);
    finding = structure.empty() ? UnpackedBankFindings(mdx, directory, bank)
                                : "translated song: " + structure;
  } else {
    return "answered neither the song nor the MDC slot";
  }
  Findings findings{finding};
  findings += DirectoryFindings(directory);
  findings += ScratchFindings(workspace);
  findings += DescribeFindings(path);
  return findings.first;
}

std::string TryLzxImage(const Bytes& image) {
  // A copy of exactly the image's size, so that a read past it is caught.
  GuardedBuffer copy(image.size());
  if (!image.empty()) std::memcpy(copy.data(), image.data(), image.size());
  ByteView view(copy.data(), image.size());
  uint32_t announced = LzxUnpackedSize(view);
  if (announced > kLzxMostOutputPerByte * image.size()) {
    return "announces " + std::to_string(announced) + " bytes for an image of " +
           std::to_string(image.size());
  }
  if (announced != 0) {
    GuardedBuffer out(announced);
    LzxDecode(view, out.data(), announced);
    if (!out.Intact()) return "decoded past the announced size";
  }
  for (uint32_t size : kShortOutputs) {
    GuardedBuffer out(size);
    LzxDecode(view, out.data(), size);
    if (!out.Intact()) return "decoded past a buffer of " + std::to_string(size) + " bytes";
  }
  if (!copy.Intact()) return "wrote into the image";
  return "";
}

std::string TryGymFile(const CorpusWorkspace& workspace, const Bytes& file) {
  DeleteAllScratch();
  std::string path = workspace.Put("song.gym", file);
  const char* result = PrepareGym(path.c_str());
  std::string finding;
  if (result == path.c_str()) {
    if (GymScratchSlot[0]) finding = "handed back the file but kept scratch";
  } else if (result == GymScratchSlot) {
    if (!GymScratchSlot[0]) return "handed back an empty GYM slot";
    // Only a GYMX file with its whole header is unpacked, never past its announced size.
    if (file.size() < kGymxHeaderSize || ReadLE32At(file, 0) != kGymxTag) {
      return "prepared a file that is no GYMX file";
    }
    uint32_t announced = ReadLE32At(file, kGymxUnpackedSizeAt);
    size_t stored = file.size() - kGymxHeaderSize;
    size_t written = ScratchBytes(GymScratchSlot).size();
    if (announced == 0 ? written != stored : written > announced) {
      finding = "stream of " + std::to_string(written) + " bytes, announced " +
                std::to_string(announced) + ", stored " + std::to_string(stored);
    }
  } else {
    return "answered neither the file nor the GYM slot";
  }
  Findings findings{finding};
  findings += ScratchFindings(workspace);
  findings += DescribeFindings(path);
  return findings.first;
}

std::string TryNsfFile(const CorpusWorkspace& workspace, const Bytes& file) {
  std::string path = workspace.Put("song.nsf", file);
  LastNsfPath[0] = '\0';  // a file not played before takes its start song
  TakeNsfSong(path.c_str());
  int song = CurrentSong();
  int count = SongCount;
  if (song < 1 || song > 255) return "current song " + std::to_string(song);
  if (count < 1 || count > 255) return "song count " + std::to_string(count);
  if (!SlotTerminated(LastNsfPath)) return "last NSF path without NUL";
  return DescribeFindings(path);
}

std::string TrySpcFile(const CorpusWorkspace& workspace, const Bytes& file) {
  return DescribeFindings(workspace.Put("song.spc", file));
}

}  // namespace orvela::test
