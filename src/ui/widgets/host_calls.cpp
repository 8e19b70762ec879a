/*
 * Replays a recorded list of widget calls on the host, turning each Begin, Set and End entry into
 * the matching host call in list order.
 */
#include "ui/widgets/host_calls.hpp"

namespace morvane::ui {

void send_host_calls(const HostCalls& calls, HostStateHandle& host) {
  for (const HostCall& call : calls) {
    switch (call.kind) {
      case HostCall::Kind::Begin: host.begin_parameter_gesture(call.id); break;
      case HostCall::Kind::Set: host.set_parameter_normalized(call.id, call.value); break;
      case HostCall::Kind::End: host.end_parameter_gesture(call.id); break;
    }
  }
}

}  // namespace morvane::ui
