/*
 * Runs one host block sample by sample. At each sample the note events due by then are applied,
 * the grain settings are resolved against the transport, the engine is stepped, and its frame is
 * copied to the output channels. note_trigger and reset_voices act as one-shot flags, cleared
 * after the step that sees them.
 */
#include "plugin/block_processing.hpp"

#include "plugin/resolve_grain_settings.hpp"

namespace morvane {

namespace {

void apply_note(GrainPlugin& plugin, const wrapper::NoteEvent& e) {
  switch (e.kind) {
    case wrapper::NoteKind::On:
      if (plugin.engine) plugin.engine->settings().note_trigger = 1;
      push_held_note(plugin.held_notes, e.note);
      break;
    case wrapper::NoteKind::Off:
      release_held_note(plugin.held_notes, e.note);
      break;
    case wrapper::NoteKind::Other:
      break;
  }
}

}  // namespace

void process_block(GrainPlugin& plugin, const wrapper::ProcessBlock& block) {
  static const wrapper::Transport no_transport;
  // When the host gives no transport, a static default Transport is read, built once and never
  // allocated per block.
  const wrapper::Transport& transport = block.transport ? *block.transport : no_transport;
  if (plugin.engine) plugin.engine->settings().transport_stopped = transport.playing ? 0 : 1;

  std::size_t next = 0;
  for (std::uint32_t i = 0; i < block.frames; ++i) {
    // Events with timing at or before this sample are applied first, so an event at timing 3 takes
    // effect before sample 3 is computed; this relies on the notes being in timing order.
    while (next < block.notes.size() && block.notes[next].timing <= i) {
      apply_note(plugin, block.notes[next++]);
    }
    resolve_grain_settings(plugin, transport);
    SoundEngine* engine = plugin.engine.get();
    if (!engine) {
      for (std::uint32_t c = 0; c < block.channel_count; ++c) block.outputs[c][i] = 0.0f;
      continue;
    }
    engine->step();
    const float* frame = engine->frame();
    const std::size_t frame_size = engine->frame_size();
    for (std::uint32_t c = 0; c < block.channel_count; ++c) {
      // Channels beyond the engine's frame get silence, e.g. a one-value frame in a stereo block
      // leaves channel 1 at zero.
      block.outputs[c][i] = c < frame_size ? frame[c] : 0.0f;
    }
    GrainSettings& settings = engine->settings();
    settings.note_trigger = 0;
    settings.reset_voices = 0;
  }
  // Only an empty block leaves events here (the framework moves late events
  // onto the last sample); they still reach the held notes, so no note-off
  // is lost.
  while (next < block.notes.size()) apply_note(plugin, block.notes[next++]);
}

void reset(GrainPlugin& plugin) {
  plugin.held_notes.count = 0;
  if (plugin.engine) plugin.engine->settings().reset_voices = 1;
}

}  // namespace morvane
