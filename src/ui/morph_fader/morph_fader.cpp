/*
 * Handles the morph fader's input and its look as plain functions over the parameters and a
 * GestureTracker. morph_fader_input opens the Morph Slider gesture on a drag start, writes the
 * slider from the pointer and closes the gesture when the drag ends; morph_fader_abandon closes a
 * gesture left open. morph_fader_row_update runs after drawing and re-applies the snapshot morph
 * when the slider moved while Morph Enabled is on. The look functions derive rectangles and
 * colours from the fader's rectangle and state.
 */
#include "ui/morph_fader/morph_fader.hpp"

#include "ui/snapshot_manager/snapshot_manager.hpp"

#include <algorithm>
#include <cmath>

namespace morvane::ui {
namespace {

constexpr std::string_view kSlider = param_id(&GrainParams::pmorph);
constexpr std::string_view kEnabled = param_id(&GrainParams::mrpen);

// Quarters each channel with a right shift by 2 and sets alpha to 80, for example (245, 242, 235)
// becomes (61, 60, 58, 80).
Color32 dimmed(Color32 c) {
  return {static_cast<std::uint8_t>(c.r >> 2), static_cast<std::uint8_t>(c.g >> 2), static_cast<std::uint8_t>(c.b >> 2),
          80};
}

}  // namespace

float fader_value_at(const GrainParams& params, const Rect& fader, float pointer_x) {
  // With left 100 and width 200, a pointer at 150 gives u = 0.25, and a pointer beyond either end
  // clamps to 0 or 1.
  float u = (pointer_x - fader.min.x) / (fader.max.x - fader.min.x);
  // A zero-width fader at its own left edge gives 0 / 0 = NaN, which is mapped to 0 before
  // clamping.
  u = std::clamp(std::isnan(u) ? 0.0f : u, 0.0f, 1.0f);
  return params.pmorph.preview_plain(u);
}

bool morph_fader_input(const GrainParams& params, GestureTracker& setter, MorphFader& fader, bool enable_on_drag,
                       const Rect& rect, const FaderEvents& events) {
  // The gesture_open check keeps a second drag start from beginning a nested gesture while one is
  // already open.
  if (events.drag_started && !fader.gesture_open) {
    setter.begin(kSlider, fader.owner);
    fader.gesture_open = true;
    if (enable_on_drag) {
      setter.change(kEnabled, 1.0f);
    }
  }
  bool changed = false;
  if (events.pointer_x) {
    // The value passes through preview_plain and then preview_normalized, so the normalized value
    // that is written is the snapped one, not the raw u.
    setter.set(kSlider,
                                  params.pmorph.preview_normalized(fader_value_at(params, rect, *events.pointer_x)));
    changed = true;
  }
  // The gesture also ends when dragging stops without a drag_stopped report, so it is never left
  // open after a drag; a plain click writes the value without any gesture.
  if (fader.gesture_open && (events.drag_stopped || !events.dragging)) morph_fader_abandon(setter, fader);
  return changed;
}

void morph_fader_abandon(GestureTracker& setter, MorphFader& fader) {
  // Does nothing when no gesture is open, so it can be called on every frame the fader is not
  // drawn.
  if (!fader.gesture_open) return;
  setter.end(kSlider, fader.owner);
  fader.gesture_open = false;
}

Rect morph_switch_rect(const Rect& fader, float h) {
  // For a fader spanning x 100..300 and h = 20: left = 200 - 16 = 184, and the switch spans x
  // 184..216 and y from top + 55 to top + 71.
  const float left = (fader.min.x + fader.max.x) * 0.5f - 0.8f * h;
  const float top = fader.min.y + 55.0f;
  return {left, top, left + 1.6f * h, top + 0.8f * h};
}

void morph_switch_clicked(const GrainParams& params, GestureTracker& setter) {
  setter.change(kEnabled, params.mrpen.value() ? 0.0f : 1.0f);
}

void morph_fader_row_update(const GrainParams& params, GestureTracker& setter, float& last_morph_position,
                            const MorphExclusions& exclusions) {
  const float t = params.pmorph.normalized_value();
  // The position is remembered even while Morph Enabled is off, so switching it on does not re-run
  // the morph for movement made while it was off.
  if (params.mrpen.value() && std::fabs(t - last_morph_position) > morph_movement_threshold)
    apply_snapshot_morph(params, setter, std::nullopt, std::nullopt, exclusions);
  last_morph_position = t;
}

FaderLook morph_fader_look(const Rect& fader, float t, bool enabled, bool hovered, bool dragged) {
  auto pick = [enabled](Color32 on, Color32 off) { return enabled ? on : off; };
  const float cy = fader.centre_y();
  const float w = fader.width();
  const float x = fader.min.x + w * t;
  // The handle is 1.8 times the fader's height, so a 30-high fader gets a 54-high handle centred
  // on the track.
  const float half = 1.8f * fader.height() * 0.5f;
  FaderLook look;
  look.track = {fader.min.x, cy - 7.0f, fader.min.x + w, cy + 7.0f};
  look.track_fill = pick({50, 48, 46, 255}, {6, 5, 5, 80});
  look.track_outline = pick({35, 33, 30, 255}, {4, 4, 3, 80});
  look.handle = {x - 12.0f, cy - half, x + 12.0f, cy + half};
  look.shadow = {look.handle.min.x + 1.5f, look.handle.min.y + 1.5f, look.handle.max.x + 1.5f, look.handle.max.y + 1.5f};
  look.shadow_fill = {0, 0, 0, static_cast<std::uint8_t>(enabled ? 30 : 15)};
  Color32 body = dragged ? Color32{195, 190, 182, 255} : hovered ? Color32{215, 210, 202, 255} : Color32{245, 242, 235, 255};
  look.body_fill = enabled ? body : dimmed(body);
  look.handle_outline = pick({75, 72, 68, 255}, {14, 13, 11, 80});
  look.line_from = {x, look.handle.min.y + 4.0f};
  look.line_to = {x, look.handle.max.y - 4.0f};
  look.line_colour = pick({45, 42, 38, 255}, {7, 7, 6, 80});
  return look;
}

SwitchLook morph_switch_look(const Rect& expanded, float p, bool on) {
  const float r = expanded.height() * 0.5f;
  SwitchLook look;
  look.track_fill = on ? Color32{163, 127, 70, 180} : Color32{56, 54, 52, 255};
  look.track_radius = std::clamp(std::round(r), 0.0f, 255.0f);
  // The knob travels between points one radius in from each end, so it sits flush with the rounded
  // ends at p = 0 and p = 1; for x 0..40 and height 20, r = 10 and the knob moves from 10 to 30.
  const float from = expanded.min.x + r;
  const float to = expanded.max.x - r;
  look.knob_centre = {from + (to - from) * p, expanded.centre_y()};
  look.knob_radius = 1.2f * r;
  return look;
}

}  // namespace morvane::ui
