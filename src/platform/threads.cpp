#include "platform/threads.hpp"

#include "base/crash_guard.hpp"
#include "base/logging.hpp"
#include "base/panic.hpp"
#include "platform/dialog_owner.hpp"
#include "platform/os_error.hpp"
#include "platform/stack_frames.hpp"
#include "platform/system_thread_name.hpp"
#include "platform/thread_role.hpp"

#include <system_error>
#include <thread>

namespace morvane::platform {

namespace {
thread_local std::optional<std::string> thread_name;

// Panic reports (base, the floor below) name the thread and carry its stack
// from here on. This file is linked wherever a thread is started or named.
[[maybe_unused]] const bool thread_facts_given = [] {
  crash_log::set_thread_facts({&current_thread_name, &stack_frames});
  return true;
}();
}

void set_current_thread_name(const std::string& name) {
  thread_name = name;
  name_system_thread(name);
}

std::optional<std::string> current_thread_name() { return thread_name; }

Status try_spawn_detached(std::string name, std::function<void()> work) {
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
