// The unload report's thread count on Windows: threads of this process that
// run code of the plug-in's image, named or not. A thread's start address
// cannot tell: the C runtime starts every std::thread through a trampoline
// of its own (_beginthreadex), so each thread is stopped for a moment and
// its stack walked, frame by frame, from where it stands.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mvhost/editor_mode.hpp"
#include "mvhost/plugin_image.hpp"

namespace mvhost {
namespace {

// A module's unwind table, read before any thread is stopped: a stopped
// thread may hold the loader's lock or the heap's, so the walk itself
// looks nothing up through the system and allocates nothing.
struct UnwindTable {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  const RUNTIME_FUNCTION* functions = nullptr;
  std::size_t count = 0;
};

std::vector<UnwindTable> unwind_tables() {
  std::vector<UnwindTable> tables;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return tables;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    const auto base = reinterpret_cast<std::uintptr_t>(entry.modBaseAddr);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& pdata = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
    tables.push_back({base, base + entry.modBaseSize,
                      reinterpret_cast<const RUNTIME_FUNCTION*>(base + pdata.VirtualAddress),
                      pdata.VirtualAddress ? pdata.Size / sizeof(RUNTIME_FUNCTION) : 0});
  }
  CloseHandle(snapshot);
  return tables;
}

const RUNTIME_FUNCTION* function_at(const UnwindTable& table, std::uintptr_t address) {
  const auto offset = static_cast<DWORD>(address - table.begin);
  const RUNTIME_FUNCTION* first = table.functions;
  const RUNTIME_FUNCTION* last = table.functions + table.count;
  const RUNTIME_FUNCTION* found =
      std::upper_bound(first, last, offset, [](DWORD at, const RUNTIME_FUNCTION& f) { return at < f.BeginAddress; });
  if (found == first) return nullptr;
  --found;
  return offset < found->EndAddress ? found : nullptr;
}

// ThreadBasicInformation (0) of NtQueryInformationThread, for the thread's
// environment block, whose first words bound its stack.
struct ThreadBasics {
  LONG exit_status;
  void* teb;
  void* client_id[2];
  ULONG_PTR affinity;
  LONG priority;
  LONG base_priority;
};
using QueryThread = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

struct StackBounds {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};

StackBounds stack_bounds(HANDLE thread, QueryThread query) {
  ThreadBasics basics{};
  if (query(thread, 0, &basics, sizeof(basics), nullptr) < 0 || !basics.teb) return {};
  const auto* tib = static_cast<const NT_TIB*>(basics.teb);
  return {reinterpret_cast<std::uintptr_t>(tib->StackLimit), reinterpret_cast<std::uintptr_t>(tib->StackBase)};
}

// Whether a frame of the stopped thread lies in `image`. Frames without
// unwind data are leaves: their return address is on top of the stack.
bool runs_code_of(const PluginImage& image, CONTEXT context, const std::vector<UnwindTable>& tables,
                  StackBounds stack) {
  for (int depth = 0; depth < 1024 && context.Rip != 0; ++depth) {
    if (image.contains(context.Rip)) return true;
    if (context.Rsp < stack.low || context.Rsp + sizeof(DWORD64) > stack.high) return false;
    const UnwindTable* table = nullptr;
    for (const auto& t : tables)
      if (context.Rip >= t.begin && context.Rip < t.end) table = &t;
    const RUNTIME_FUNCTION* function = table ? function_at(*table, context.Rip) : nullptr;
    if (!function) {
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += sizeof(DWORD64);
      continue;
    }
    void* handler_data = nullptr;
    DWORD64 frame = 0;
    const DWORD64 rsp = context.Rsp;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, table->begin, context.Rip, const_cast<RUNTIME_FUNCTION*>(function),
                     &context, &handler_data, &frame, nullptr);
    if (context.Rsp <= rsp) return false;  // the stack only grows back on unwinding
  }
  return false;
}

}  // namespace

int plugin_thread_count() {
  const PluginImage image = last_plugin_image();
  const auto query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  if (!image.begin || !query) return -1;
  const std::vector<UnwindTable> tables = unwind_tables();
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId()) continue;
    const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                                     entry.th32ThreadID);
    if (!thread) continue;
    const StackBounds stack = stack_bounds(thread, query);
    if (stack.high && SuspendThread(thread) != static_cast<DWORD>(-1)) {
      CONTEXT context{};
      context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
      if (GetThreadContext(thread, &context) && runs_code_of(image, context, tables, stack)) ++count;
      ResumeThread(thread);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace mvhost
