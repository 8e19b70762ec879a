#pragma once
// The editor window's size state that the plug-in window layer keeps between
// openings: logical size, a pending size request and whether it is open.
// Shared by reference count between the parameter set and the editor; not
// saved in the host state.
#include <atomic>
#include <cstdint>
#include <memory>

namespace morvane::framework {

struct EditorWindowState {
  std::atomic<std::uint32_t> width{840};
  std::atomic<std::uint32_t> height{700};
  std::atomic<bool> size_request_pending{false};
  std::atomic<bool> open{false};
};

using EditorWindowStateHandle = std::shared_ptr<EditorWindowState>;

}  // namespace morvane::framework
