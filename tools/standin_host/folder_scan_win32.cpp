#include <windows.h>

#include <algorithm>

#include "file_types.h"
#include "folder_scan.h"
#include "unicode_mode.h"

namespace orvela::standin {
namespace {

// Folders linked into themselves must not make the scan endless: a folder that is
// one of those it lies in is passed over. Where a folder's identity cannot be read, the
// depth still ends the scan.
constexpr int kMaxDepth = 32;

struct FolderId {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const FolderId& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

bool IdentityOf(const std::string& folder, FolderNames names, FolderId* id) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle =
      names == FolderNames::Utf8
          ? CreateFileW(WideOfUtf8(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
          : CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info) != FALSE;
  CloseHandle(handle);
  if (known) *id = FolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return known;
}

struct FolderEntry {
  std::string name;
  bool folder;
};

// An ANSI name's last byte may be the second byte of a double-byte character (0x5C in
// ソ or 表), which is no separator; UTF-8 has no such bytes.
std::string WithSeparator(const std::string& folder, FolderNames names) {
  char last = '\0';
  for (size_t i = 0; i < folder.size(); ++i) {
    last = folder[i];
    if (names == FolderNames::Ansi && IsDBCSLeadByte(static_cast<BYTE>(folder[i])) &&
        i + 1 < folder.size()) {
      last = '\0';
      ++i;
    }
  }
  if (last == '\\' || last == '/') return folder;
  return folder + "\\";
}

// The search's answers, one name at a time, by the functions of either kind.
template <typename FindData, typename Name>
bool ReadEntries(HANDLE search, FindData* found, BOOL(WINAPI* findNext)(HANDLE, FindData*),
                 Name name, std::vector<FolderEntry>* entries) {
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    std::string entry = name(*found);
    if (entry == "." || entry == "..") continue;
    bool isFolder = (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries->push_back({entry, isFolder});
  } while (findNext(search, found));
  FindClose(search);
  return true;
}

bool ReadFolder(const std::string& folder, FolderNames names, std::vector<FolderEntry>* entries) {
  bool read = false;
  if (names == FolderNames::Utf8) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WideOfUtf8(folder + "*").c_str(), &found);
    read = ReadEntries(search, &found, &FindNextFileW,
                       [](const WIN32_FIND_DATAW& f) { return Utf8OfWide(f.cFileName); }, entries);
  } else {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    read = ReadEntries(search, &found, &FindNextFileA,
                       [](const WIN32_FIND_DATAA& f) { return std::string(f.cFileName); }, entries);
  }
  // ANSI names are in the system's code page; UTF-8 has no letter bytes inside a character.
  bool (*isLeadByte)(unsigned char) = nullptr;
  if (names == FolderNames::Ansi) {
    isLeadByte = [](unsigned char c) { return IsDBCSLeadByte(c) != FALSE; };
  }
  std::sort(entries->begin(), entries->end(),
            [isLeadByte](const FolderEntry& a, const FolderEntry& b) {
              return NameBefore(a.name, b.name, isLeadByte);
            });
  return read;
}

// within: the folders this one lies in, by identity.
bool Collect(const std::string& folder, const std::vector<std::string>& extensions, int depth,
             std::vector<FolderId>* within, FolderNames names, std::vector<std::string>* files) {
  FolderId id;
  bool known = IdentityOf(folder, names, &id);
  if (known && std::find(within->begin(), within->end(), id) != within->end()) return true;
  std::vector<FolderEntry> entries;
  if (!ReadFolder(folder, names, &entries)) return false;
  if (known) within->push_back(id);
  for (const FolderEntry& entry : entries) {
    if (entry.folder) {
      // A subfolder that cannot be read holds nothing for the playlist.
      if (depth < kMaxDepth) {
        Collect(folder + entry.name + "\\", extensions, depth + 1, within, names, files);
      }
    } else if (IsOfferedName(entry.name, extensions)) {
      files->push_back(folder + entry.name);
    }
  }
  if (known) within->pop_back();
  return true;
}

}  // namespace

bool CollectFolder(const std::string& folder, const std::vector<std::string>& extensions,
                   std::vector<std::string>* files, FolderNames names) {
  DWORD attributes = names == FolderNames::Utf8 ? GetFileAttributesW(WideOfUtf8(folder).c_str())
                                                : GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  std::vector<FolderId> within;
  return Collect(WithSeparator(folder, names), extensions, 0, &within, names, files);
}

bool AddFolders(const std::vector<std::string>& folders, const char* fileTypes,
                std::vector<std::string>* playlist, std::string* error, FolderNames names) {
  std::vector<std::string> extensions = OfferedExtensions(fileTypes);
  for (const std::string& folder : folders) {
    size_t before = playlist->size();
    if (!CollectFolder(folder, extensions, playlist, names)) {
      *error = "cannot read the folder " + folder;
      return false;
    }
    if (playlist->size() == before) {
      std::string offered;
      for (const std::string& extension : extensions) offered += (offered.empty() ? "" : " ") + extension;
      *error = "no file in " + folder + " is of a type the module offers (" +
               (offered.empty() ? "it offers none" : offered) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace orvela::standin
