/*
 * Counts the threads and handles of the running process, so that two counts taken around some work
 * can be compared. Threads come from a system-wide snapshot filtered by process id. Handles come
 * from the direct system call, with the system's handle table as the second source. A count that
 * cannot be had is -1.
 */
#include <windows.h>
#include <tlhelp32.h>

#include "support/win32/lifetime_census.h"

#include <cstddef>
#include <vector>

namespace orvela::test {
namespace {

long CountThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  long count = 0;
  DWORD self = GetCurrentProcessId();
  if (Thread32First(snapshot, &entry)) {
    do {
      // The thread snapshot covers the whole system whatever process id is passed, so the owner
      // has to be compared here.
      if (entry.th32OwnerProcessID == self) ++count;
    } while (Thread32Next(snapshot, &entry));
  }
  CloseHandle(snapshot);
  return count;
}

// The system's handle table (SystemHandleInformation, class 16), in its original
// layout: the process id is cut to 16 bits there.
struct HandleEntry {
  USHORT processId;
  USHORT creatorBackTraceIndex;
  UCHAR objectType;
  UCHAR flags;
  USHORT handle;
  void* object;
  ULONG access;
};
struct HandleTable {
  ULONG count;
  // Declared with one element, but the table runs on for count entries in the buffer behind it.
  HandleEntry entries[1];
};
using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

long CountHandlesInSystemTable() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  auto query = reinterpret_cast<QuerySystemInformation>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
  if (!query) return -1;
  std::vector<unsigned char> buffer(1 << 16);
  // The needed size is not known beforehand, so the buffer doubles on each length mismatch: the
  // twelve attempts go from 64 KiB to 128 MiB.
  for (int attempt = 0; attempt < 12; ++attempt) {
    ULONG got = 0;
    LONG status = query(kSystemHandleInformation, buffer.data(),
                        static_cast<ULONG>(buffer.size()), &got);
    if (status == kInfoLengthMismatch) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != 0) return -1;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    // The number of entries the buffer can hold bounds the loop below, whatever count says.
    size_t room = (buffer.size() - offsetof(HandleTable, entries)) / sizeof(HandleEntry);
    // Cut to 16 bits like the table's own ids, or a larger id would never match: 70000 is compared
    // as 4464.
    USHORT self = static_cast<USHORT>(GetCurrentProcessId());
    long count = 0;
    for (ULONG i = 0; i < table->count && i < room; ++i) {
      if (table->entries[i].processId == self) ++count;
    }
    return count;
  }
  return -1;
}

long CountHandles() {
  DWORD count = 0;
  // Wine answers this with 0 handles; its system handle table is right.
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) {
    return static_cast<long>(count);
  }
  return CountHandlesInSystemTable();
}

}  // namespace

// CountThreads has closed its snapshot before the handles are counted, so the census does not
// count a handle of its own.
ProcessCensus TakeProcessCensus() {
  ProcessCensus census;
  census.threads = CountThreads();
  census.handles = CountHandles();
  return census;
}

}  // namespace orvela::test
