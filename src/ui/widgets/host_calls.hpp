#pragma once
// Parameter changes a widget asks for in one frame, as data: the drawing
// code sends them through the editor's gesture tracker, tests compare them.
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_state.hpp"

namespace morvane::ui {

struct HostCall {
  enum class Kind : std::uint8_t { Begin, Set, End };
  Kind kind = Kind::Set;
  std::string id;
  float value = 0.0f;  // Set only
  friend bool operator==(const HostCall&, const HostCall&) = default;
};
using HostCalls = std::vector<HostCall>;

inline void begin_gesture(HostCalls& calls, std::string_view id) {
  calls.push_back({HostCall::Kind::Begin, std::string(id), 0.0f});
}
inline void set_normalized(HostCalls& calls, std::string_view id, float value) {
  calls.push_back({HostCall::Kind::Set, std::string(id), value});
}
inline void end_gesture(HostCalls& calls, std::string_view id) {
  calls.push_back({HostCall::Kind::End, std::string(id), 0.0f});
}
// begin, set, end: one change the host records as a gesture of its own.
inline void complete_gesture(HostCalls& calls, std::string_view id, float value) {
  begin_gesture(calls, id);
  set_normalized(calls, id, value);
  end_gesture(calls, id);
}

// Hands the calls to the host in order.
void send_host_calls(const HostCalls& calls, HostStateHandle& host);

}  // namespace morvane::ui
