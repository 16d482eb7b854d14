/* A library with every fault the binary check looks for: a second export, the zlib
 * DLL among its imports (linked without -static) and its own name in the export
 * directory. The check must reject it. */
int uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
               unsigned long sourceLen);

__declspec(dllexport) int winampGetInModule2(void) {
  unsigned long size = 0;
  return uncompress(0, &size, 0, 0);
}

__declspec(dllexport) int SecondExport(void) { return 2; }
