#include "driver/test_files.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orvela::test {

std::string ProgramDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

std::string BuildTreePath(const std::string& relative) {
  const char* root = std::getenv("ORVELA_BUILD_DIR");
  std::string path = std::string("Z:") + (root ? root : "") + "/" + relative;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string FreshDirectory(const std::string& name) {
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  std::string directory = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId()) +
                          "-" + std::to_string(GetTickCount()) + "\\";
  CreateDirectoryA(directory.c_str(), nullptr);
  return directory;
}

std::string ReadWholeText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool CopyProgram(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool WaitForText(const std::string& path, const std::string& text, unsigned timeoutMs) {
  for (unsigned waited = 0;; waited += 20) {
    if (ReadWholeText(path).find(text) != std::string::npos) return true;
    if (waited >= timeoutMs) return false;
    Sleep(20);
  }
}

}  // namespace orvela::test
