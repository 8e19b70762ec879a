/*
 * Turns one raw CLAP input event into a ClapInputEvent, or nothing. read_clap_event first rejects
 * null headers, headers shorter than the header struct and events outside the core space, then per
 * type calls as_event so the host's size must cover the whole struct before any field is read.
 * Note and MIDI events become note on or off with a 0-127 key, value and modulation events become
 * finite parameter events, and transport events keep a pointer to the host's record.
 */
#include "framework/wrapper/clap_events.hpp"

#include <cmath>

namespace morvane::wrapper {

namespace {

// The event as its type when the host's size covers that type.
template <class T>
const T* as_event(const clap_event_header_t* h) {
  // The size is compared before the cast, so no field beyond the header is touched on a short
  // event; a larger size is still accepted.
  return h->size >= sizeof(T) ? reinterpret_cast<const T*>(h) : nullptr;
}

// Modulation aimed at one note, key, channel or port: per-note modulation
// is not offered, so such events are not ours to apply.
bool aimed_at_notes(const clap_event_param_mod_t& e) {
  // -1 in all four fields means the event targets the whole parameter; any other value in one of
  // them makes it per-note and it is dropped.
  return e.note_id != -1 || e.key != -1 || e.channel != -1 || e.port_index != -1;
}

std::optional<ClapInputEvent> note(std::uint32_t time, NoteKind kind, std::uint8_t key) {
  ClapInputEvent out;
  out.kind = ClapInputEvent::Kind::Note;
  out.time = time;
  out.note_kind = kind;
  out.key = key;
  return out;
}

std::optional<ClapInputEvent> param(ClapInputEvent::Kind kind, std::uint32_t time, clap_id id, double value) {
  // NaN or infinite values are dropped, so callers see only finite numbers.
  if (!std::isfinite(value)) return std::nullopt;
  ClapInputEvent out;
  out.kind = kind;
  out.time = time;
  out.param_id = id;
  out.value = value;
  return out;
}

}  // namespace

std::optional<ClapInputEvent> read_clap_event(const clap_event_header_t* h) {
  if (!h || h->size < sizeof(clap_event_header_t) || h->space_id != kClapCoreEventSpace) return std::nullopt;
  switch (h->type) {
    case kClapEventNoteOn:
    case kClapEventNoteOff: {
      const auto* e = as_event<clap_event_note_t>(h);
      // Keys outside 0-127, such as -1, are dropped before the narrowing cast to uint8.
      if (!e || e->key < 0 || e->key > 127) return std::nullopt;
      return note(h->time, h->type == kClapEventNoteOn ? NoteKind::On : NoteKind::Off,
                  static_cast<std::uint8_t>(e->key));
    }
    case kClapEventMidi: {
      const auto* e = as_event<clap_event_midi_t>(h);
      if (!e) return std::nullopt;
      // The low nibble of the status byte, the MIDI channel, is masked off, and the key is kept to
      // seven bits.
      const std::uint8_t status = e->data[0] & 0xF0;
      const std::uint8_t key = e->data[1] & 0x7F;
      // A MIDI note-on with velocity 0 is a note-off.
      if (status == 0x90 && e->data[2] != 0) return note(h->time, NoteKind::On, key);
      // Note-off with any velocity, or note-on with velocity 0, ends the note; other statuses are
      // ignored.
      if (status == 0x80 || status == 0x90) return note(h->time, NoteKind::Off, key);
      return std::nullopt;
    }
    case kClapEventParamValue: {
      const auto* e = as_event<clap_event_param_value_t>(h);
      if (!e) return std::nullopt;
      return param(ClapInputEvent::Kind::ParamValue, h->time, e->param_id, e->value);
    }
    case kClapEventParamMod: {
      const auto* e = as_event<clap_event_param_mod_t>(h);
      if (!e || aimed_at_notes(*e)) return std::nullopt;
      return param(ClapInputEvent::Kind::ParamMod, h->time, e->param_id, e->amount);
    }
    case kClapEventTransport: {
      const auto* e = as_event<clap_event_transport_t>(h);
      if (!e) return std::nullopt;
      ClapInputEvent out;
      out.kind = ClapInputEvent::Kind::Transport;
      out.time = h->time;
      // Only the pointer is kept; the record stays owned by the host's event list.
      out.transport = e;
      return out;
    }
    default:
      return std::nullopt;
  }
}

const clap_event_transport_t* checked_transport(const clap_event_transport_t* t) {
  // Null, or a record shorter than the transport struct, gives null.
  return t && t->header.size >= sizeof(clap_event_transport_t) ? t : nullptr;
}

}  // namespace morvane::wrapper
