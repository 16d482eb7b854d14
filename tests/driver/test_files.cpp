/*
 * Finds, copies and reads files for the driver tests, polling by rereading the whole file.
 */
#include "driver/test_files.h"

#include <windows.h>

namespace orvela::test {

std::string ProgramDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path);
  // With no separator, npos + 1 wraps to 0, giving "".
  return text.substr(0, text.find_last_of("\\/") + 1);
}

std::string ReadWholeText(const std::string& path) {
  std::string text;
  ReadWholeFile(path, &text);
  return text;
}

bool CopyProgram(const std::string& from, const std::string& to) {
  // FALSE lets an existing target be overwritten.
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool WaitForText(const std::string& path, const std::string& text, unsigned timeoutMs) {
  // Counts sleeps only: timeoutMs 50 reads at 0, 20, 40 and 60; 0 still reads once.
  for (unsigned waited = 0;; waited += 20) {
    if (ReadWholeText(path).find(text) != std::string::npos) return true;
    if (waited >= timeoutMs) return false;
    Sleep(20);
  }
}

}  // namespace orvela::test
