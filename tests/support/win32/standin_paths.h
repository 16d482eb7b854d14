// Paths the stand-in helpers need: the programs in the build tree, as Windows paths,
// and whole files read and written while another program may hold them open.
#pragma once
#include <string>

namespace orvela::test {

// A POSIX path (as ORVELA_BUILD_DIR is) as Wine sees it, on drive Z:; a Windows path
// comes back unchanged.
std::string WindowsPathOf(const std::string& path);

// ${ORVELA_BUILD_DIR}/bin/<name>, as a Windows path.
std::string BuildBinPath(const std::string& name);
std::string StandinDriverExe();
std::string StandinHostExe();

// "text" with quotes, for a command line.
std::string Quoted(const std::string& text);

bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool ReadWholeFile(const std::string& path, std::string* bytes);

}  // namespace orvela::test
