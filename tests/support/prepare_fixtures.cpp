#include "support/prepare_fixtures.h"

#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace orvela::test {

namespace fs = std::filesystem;

namespace {

// xorshift32: the same fixture bytes for the same seed on every build.
struct Random {
  uint32_t state;
  explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

void PutBE16(Bytes* out, size_t at, uint32_t v) {
  (*out)[at] = static_cast<uint8_t>(v >> 8);
  (*out)[at + 1] = static_cast<uint8_t>(v);
}
void PutBE32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void PutLE32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes MdxFile(const std::string& title, const std::string& pdxName, const Bytes& body) {
  Bytes out(title.begin(), title.end());
  out.push_back(0x1A);
  out.insert(out.end(), pdxName.begin(), pdxName.end());
  out.push_back(0x00);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes MdxBody(size_t size, uint32_t seed) {
  // A voice-table offset and 16 track offsets, then tracks of note/length pairs and
  // a few control commands, built from phrases that recur with small changes, as
  // real songs do.
  constexpr size_t kTableSize = 2 + 16 * 2;
  Random random(seed);
  Bytes out(kTableSize < size ? kTableSize : size, 0);
  std::vector<Bytes> phrases;
  for (int p = 0; p < 12; ++p) {
    Bytes phrase;
    unsigned notes = 8 + random.Below(24);
    for (unsigned k = 0; k < notes; ++k) {
      if (random.Below(8) == 0) {
        phrase.push_back(static_cast<uint8_t>(0xF0 + random.Below(16)));  // a control command
        phrase.push_back(static_cast<uint8_t>(random.Below(128)));
      } else {
        phrase.push_back(static_cast<uint8_t>(0x80 + random.Below(96)));  // a note
        phrase.push_back(static_cast<uint8_t>(1 + random.Below(4) * 12));  // its length
      }
    }
    phrases.push_back(phrase);
  }
  size_t track = 0;
  while (out.size() < size) {
    if (out.size() >= kTableSize && track < 16 && random.Below(64) == 0) {
      PutBE16(&out, 2 + 2 * track, static_cast<uint32_t>(out.size() & 0xFFFF));
      ++track;
    }
    Bytes phrase = phrases[random.Below(static_cast<uint32_t>(phrases.size()))];
    if (random.Below(4) == 0) phrase[random.Below(static_cast<uint32_t>(phrase.size()))] ^= 1;
    for (uint8_t b : phrase) {
      if (out.size() == size) break;
      out.push_back(b);
    }
  }
  return out;
}

Bytes PdxBank(unsigned sampleCount, size_t sampleSize, uint32_t seed) {
  constexpr unsigned kEntries = 96;
  if (sampleCount > kEntries) throw std::invalid_argument("a PDX bank holds 96 samples");
  Random random(seed);
  Bytes out(kEntries * 8, 0);
  for (unsigned s = 0; s < sampleCount; ++s) {
    PutBE32(&out, s * 8, static_cast<uint32_t>(out.size()));
    PutBE32(&out, s * 8 + 4, static_cast<uint32_t>(sampleSize));
    // Smooth nibble pairs with short silences: close to what packed samples hold.
    int level = 8;
    for (size_t i = 0; i < sampleSize; ++i) {
      if (random.Below(97) == 0) {
        size_t quiet = 4 + random.Below(40);
        for (size_t q = 0; q < quiet && i < sampleSize; ++q, ++i) out.push_back(0x88);
        if (i == sampleSize) break;
      }
      int a = level + static_cast<int>(random.Below(5)) - 2;
      int b = a + static_cast<int>(random.Below(3)) - 1;
      a = a < 0 ? 0 : (a > 15 ? 15 : a);
      b = b < 0 ? 0 : (b > 15 ? 15 : b);
      level = b;
      out.push_back(static_cast<uint8_t>((a << 4) | b));
    }
  }
  return out;
}

Bytes GymxFile(uint32_t unpackedSize, const Bytes& songData, const std::string& songTitle,
               const std::string& gameTitle) {
  Bytes out(428, 0);
  out[0] = 'G';
  out[1] = 'Y';
  out[2] = 'M';
  out[3] = 'X';
  for (size_t i = 0; i < songTitle.size() && i < 31; ++i) {
    out[4 + i] = static_cast<uint8_t>(songTitle[i]);
  }
  for (size_t i = 0; i < gameTitle.size() && i < 31; ++i) {
    out[36 + i] = static_cast<uint8_t>(gameTitle[i]);
  }
  PutLE32(&out, 424, unpackedSize);
  out.insert(out.end(), songData.begin(), songData.end());
  return out;
}

Bytes ZlibPack(const Bytes& data) {
  uLongf capacity = compressBound(static_cast<uLong>(data.size()));
  Bytes out(capacity);
  if (compress2(out.data(), &capacity, data.data(), static_cast<uLong>(data.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(capacity);
  return out;
}

Bytes GymxPacked(const Bytes& stream) {
  return GymxFile(static_cast<uint32_t>(stream.size()), ZlibPack(stream));
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

bool ReadFileBytes(const std::string& path, Bytes* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::path(path), error);
}

void MakeDirectory(const std::string& path) {
  std::error_code error;
  fs::create_directories(fs::path(path), error);
  if (error) throw std::runtime_error("cannot create " + path);
}

char Separator() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

namespace {

#ifdef _WIN32
// GetTempPathA reads TMP, then TEMP, at every call.
const char* const kTempVariables[2] = {"TMP", "TEMP"};
void SetVariable(const char* name, const std::string& value) {
  std::string assignment = std::string(name) + "=" + value;  // "NAME=" removes it
  _putenv(assignment.c_str());
}
long ProcessId() { return _getpid(); }
#else
const char* const kTempVariables[2] = {"TMPDIR", nullptr};
void SetVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
long ProcessId() { return static_cast<long>(getpid()); }
#endif

void RestoreVariable(const char* name, bool had, const std::string& value) {
  if (had) {
    SetVariable(name, value);
  } else {
#ifdef _WIN32
    SetVariable(name, "");
#else
    unsetenv(name);
#endif
  }
}

}  // namespace

ScopedTempDirectory::ScopedTempDirectory() {
  static unsigned counter = 0;
  for (int i = 0; i < 2; ++i) {
    if (!kTempVariables[i]) continue;
    const char* value = std::getenv(kTempVariables[i]);
    had_[i] = value != nullptr;
    if (value) saved_[i] = value;
  }
  std::string base = fs::temp_directory_path().string();
  if (base.empty() || (base.back() != '/' && base.back() != '\\')) base += Separator();
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = base + "orvela-prepare-" + std::to_string(ProcessId()) + "-" +
                            std::to_string(++counter) + "-" + std::to_string(stamp % 1000000);
    std::error_code error;
    if (fs::create_directory(fs::path(candidate), error)) {
      path_ = candidate + Separator();
      break;
    }
  }
  if (path_.empty()) throw std::runtime_error("cannot create a temporary directory");
  for (const char* name : kTempVariables) {
    if (name) SetVariable(name, path_);
  }
}

void ScopedTempDirectory::PointAt(const std::string& directory) {
  for (const char* name : kTempVariables) {
    if (name) SetVariable(name, directory);
  }
}

ScopedTempDirectory::~ScopedTempDirectory() {
  for (int i = 0; i < 2; ++i) {
    if (kTempVariables[i]) RestoreVariable(kTempVariables[i], had_[i], saved_[i]);
  }
  std::error_code error;
  fs::remove_all(fs::path(path_), error);
}

}  // namespace orvela::test
