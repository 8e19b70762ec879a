/*
 * Runs a program on Windows with stdin from NUL, with one of its output streams piped back and the
 * other sent to NUL, and waits for it to end. run converts argv to UTF-16, resolves the executable
 * with program_file, builds the command line and opens the pipe and NUL handles. It then asks that
 * the child inherit only those three handles, starts the child and reads the pipe until every
 * write end is closed. Finally it waits for the process and returns its exit code with the kept
 * text, capped in size. The two public entry points only choose which stream is kept.
 */
#include "platform/run_program.hpp"

#include "platform/windows_command_line.hpp"
#include "platform/windows_text.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

namespace morvane::platform {

namespace {

// Caps on kept bytes: 4096 for stderr, and 1 << 20 = 1048576 for stdout.
constexpr std::size_t kErrorOutputLimit = 4096;
constexpr std::size_t kOutputLimit = 1 << 20;

// Closes its handle on destruction or reset. INVALID_HANDLE_VALUE, which CreateFileW returns on
// failure, is stored as null, so one null check covers both failure values.
struct OwnedHandle {
  HANDLE h = nullptr;
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }
  void reset() {
    if (h) CloseHandle(h);
    h = nullptr;
  }
};

Error last_error() { return failure(windows_error_text(GetLastError())); }

// argv[0] as a file: a name with a folder in it as it is (or with ".exe"
// added), a bare name looked up in PATH only (never in the current folder),
// ".exe" added when it has no extension.
std::optional<std::wstring> program_file(const std::wstring& name) {
  // A separator or drive colon makes the name a path. It is used as given, unless it does not
  // exist and the same path with ".exe" does.
  if (name.find_first_of(L"\\/:") != std::wstring::npos) {
    if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW((name + L".exe").c_str()) != INVALID_FILE_ATTRIBUTES)
      return name + L".exe";
    return name;
  }
  // Called with no buffer, this returns the size needed including the terminator. A result of 0
  // means PATH is unset, and then no program is found.
  const DWORD path_length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (path_length == 0) return std::nullopt;
  std::wstring path(path_length, L'\0');
  // The second call returns the length without the terminator, so the resize drops the trailing
  // null.
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), path_length));
  std::wstring found(MAX_PATH, L'\0');
  for (;;) {
    // SearchPathW returns the length copied, or the size it needs (terminator included) when the
    // buffer is too small. For example, with 260 slots and a 300-character result it returns 301,
    // the string grows to 301, and the next call returns 300.
    const DWORD length = SearchPathW(path.c_str(), name.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                     found.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < found.size()) {
      found.resize(length);
      return found;
    }
    found.resize(length);
  }
}

// Runs argv; with `capture_output` its stdout is kept and its stderr dropped,
// otherwise the other way round.
Result<ProgramOutcome> run(const std::vector<std::string>& argv, bool capture_output) {
  if (argv.empty()) return failure("no program given");
  std::vector<std::wstring> arguments;
  try {
    for (const auto& a : argv) arguments.push_back(wide_from_utf8(a));
  } catch (const std::system_error& e) {
    return failure(e.what());
  }
  const auto program = program_file(arguments[0]);
  if (!program) return failure(windows_error_text(ERROR_FILE_NOT_FOUND));
  std::wstring command_line = windows_command_line(arguments);

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle read_end, write_end;
  // Both pipe ends are created inheritable. The read end is then made non-inheritable, so the
  // child gets only the write end.
  if (!CreatePipe(&read_end.h, &write_end.h, &inheritable, 0)) return last_error();
  SetHandleInformation(read_end.h, HANDLE_FLAG_INHERIT, 0);
  OwnedHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, 0, nullptr));
  OwnedHandle discarded(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    OPEN_EXISTING, 0, nullptr));
  if (!input.h || !discarded.h) return last_error();

  // The child inherits these three handles and none of the host's others.
  HANDLE inherited[] = {input.h, write_end.h, discarded.h};
  // The first call only reports the size needed; the second builds the list in that memory.
  SIZE_T attributes_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributes_size);
  std::vector<unsigned char> attributes_memory(attributes_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_memory.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributes_size)) return last_error();
  // If the handle list cannot be set, the child is started without it and, with inheritance on,
  // gets every inheritable handle of the host.
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                sizeof inherited, nullptr, nullptr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.h;
  startup.StartupInfo.hStdOutput = capture_output ? write_end.h : discarded.h;
  startup.StartupInfo.hStdError = capture_output ? discarded.h : write_end.h;
  startup.lpAttributeList = listed ? attributes : nullptr;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program->c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                                      nullptr, &startup.StartupInfo, &process);
  // Saved before the cleanup calls below can overwrite the thread's last error.
  const DWORD start_error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  // The host's copy of the write end must close before reading, or ReadFile would not see the pipe
  // end once the child exits.
  write_end.reset();
  if (!started) return failure(windows_error_text(start_error));
  OwnedHandle process_handle(process.hProcess);
  CloseHandle(process.hThread);

  ProgramOutcome outcome;
  std::string& kept = capture_output ? outcome.output : outcome.error_output;
  const std::size_t limit = capture_output ? kOutputLimit : kErrorOutputLimit;
  char buffer[1024];
  DWORD got = 0;
  // Reading stops when ReadFile fails (a broken pipe once every write end is closed) or returns 0
  // bytes. Bytes past the limit are still read and dropped, so the child is not left blocked on a
  // full pipe.
  while (ReadFile(read_end.h, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    // For example, with 4000 of 4096 bytes kept and 1024 just read, only 96 bytes are appended.
    if (kept.size() < limit) kept.append(buffer, std::min<std::size_t>(got, limit - kept.size()));
  }
  // The wait comes only after the pipe has closed, so a child that writes more than the pipe holds
  // cannot stall against it.
  WaitForSingleObject(process_handle.h, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process_handle.h, &code)) return last_error();
  // The DWORD is cast to int, so exit codes above INT_MAX become negative.
  outcome.exit_status = static_cast<int>(code);
  return outcome;
}

}  // namespace

// Keeps stderr and drops stdout.
Result<ProgramOutcome> run_program(const std::vector<std::string>& argv) { return run(argv, false); }

// Keeps stdout and drops stderr.
Result<ProgramOutcome> run_program_for_output(const std::vector<std::string>& argv) { return run(argv, true); }

}  // namespace morvane::platform
