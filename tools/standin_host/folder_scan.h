// A folder added to the playlist, as the real host adds one: every file below it,
// recursively, whose extension the module offers, in name order.
#pragma once
#include <string>
#include <vector>

namespace orvela::standin {

// How a folder's names are read: in the system's code page through the ANSI functions,
// as the host reads them for an ANSI module, or whole through the wide functions, as it
// reads them for a Unicode one; then folders and files are named in UTF-8.
enum class FolderNames { Ansi, Utf8 };

// Appends to files the full paths of the folder's offered files. A folder's files and
// subfolders are taken together in name order (NameBefore), each subfolder's files
// where its name falls. False when the folder itself cannot be read.
bool CollectFolder(const std::string& folder, const std::vector<std::string>& extensions,
                   std::vector<std::string>* files, FolderNames names = FolderNames::Ansi);

// Appends every folder's files to the playlist, folder by folder, offered as the
// module's record offers them (fileExtensions). False, with a reason for the user, at
// the first folder that cannot be read or holds none of them.
bool AddFolders(const std::vector<std::string>& folders, const char* fileTypes,
                std::vector<std::string>* playlist, std::string* error,
                FolderNames names = FolderNames::Ansi);

}  // namespace orvela::standin
