#include "platform/threads.hpp"

#include "base/crash_guard.hpp"
#include "base/logging.hpp"
#include "base/panic.hpp"
#include "platform/module_residence.hpp"
#include "platform/dialog_owner.hpp"
#include "platform/os_error.hpp"
#include "platform/stack_frames.hpp"
#include "platform/system_thread_name.hpp"
#include "platform/thread_role.hpp"

#include <algorithm>
#include <system_error>
#include <thread>

namespace morvane::platform {

namespace {
// Plain storage: a thread-local with a destructor makes the C++ runtime
// hold a reference on this module for every thread that touched it (host
// threads too, in the crash hook) and drop it with FreeLibrary from inside
// the module as that thread ends, which may unload the code still running.
constexpr std::size_t kNameCapacity = 64;
thread_local char thread_name[kNameCapacity];
thread_local std::size_t thread_name_size = 0;
thread_local bool thread_named = false;

// Panic reports (base, the floor below) name the thread and carry its stack
// from here on. This file is linked wherever a thread is started or named.
[[maybe_unused]] const bool thread_facts_given = [] {
  crash_log::set_thread_facts({&current_thread_name, &stack_frames});
  return true;
}();
}

void set_current_thread_name(const std::string& name) {
  thread_name_size = std::min(name.size(), kNameCapacity);
  std::copy_n(name.data(), thread_name_size, thread_name);
  thread_named = true;
  name_system_thread(name);
}

std::optional<std::string> current_thread_name() {
  if (!thread_named) return std::nullopt;
  return std::string(thread_name, thread_name_size);
}

Status try_spawn_detached(std::string name, std::function<void()> work) {
  // Nobody waits for this thread: it may outlive the instance that starts
  // it, so from now on the library stays loaded (a plain scan that starts
  // no thread still unloads it).
  keep_module_resident();
  try {
    // Dialogs the thread shows belong to the window its starter's belong to.
    std::thread([name = std::move(name), work = std::move(work), owner = current_dialog_owner()] {
      mark_current_thread_as_worker();
      if (!name.empty()) set_current_thread_name(name);
      DialogOwnerScope owned(owner);
      crash_log::run_guarded(work);
    }).detach();
    return success();
  } catch (const std::system_error& e) {
    return failure(os_error_text(e.code().value()));
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

void spawn_detached(std::string name, std::function<void()> work) {
  std::string label = name.empty() ? "unnamed" : name;
  if (auto started = try_spawn_detached(std::move(name), std::move(work)); !started)
    MV_LOG_ERROR("morvane::platform::threads", "Could not start the thread {}: {}", label, started.error());
}

}  // namespace morvane::platform
