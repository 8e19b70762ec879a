#pragma once
// CLAP input events, checked before they are read: an event is taken only
// when its header lies in the core space and its size covers its whole type
// (a host's short or unknown event is skipped, never read past its end).
#include <cstdint>
#include <optional>

#include "framework/clap/clap_abi.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper {

// One event the plug-in acts on, in the host's units.
struct ClapInputEvent {
  enum class Kind : std::uint8_t { Note, ParamValue, ParamMod, Transport };
  Kind kind = Kind::Note;
  std::uint32_t time = 0;
  NoteKind note_kind = NoteKind::Other;  // Note
  std::uint8_t key = 0;                  // Note
  clap_id param_id = kClapInvalidId;     // ParamValue, ParamMod
  double value = 0.0;                    // ParamValue: the value; ParamMod: the amount
  const clap_event_transport_t* transport = nullptr;  // Transport
};

// The event behind `header`, or none when it is not one we read or does
// not fit its type.
std::optional<ClapInputEvent> read_clap_event(const clap_event_header_t* header);

// The host's transport record, or null when it does not fit its type.
const clap_event_transport_t* checked_transport(const clap_event_transport_t* transport);

// Every readable event of the host's list, in list order.
template <class Visit>
void for_each_clap_event(const clap_input_events_t* in, Visit&& visit) {
  if (!in || !in->size || !in->get) return;
  const std::uint32_t n = in->size(in);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (auto event = read_clap_event(in->get(in, i))) visit(*event);
  }
}

}  // namespace morvane::wrapper
