/*
 * Draws the morph fader and its switch with the toolkit. The fader's drag events go to the morph
 * logic, and the fader then paints the look that the logic returns. morph_fader_widget allocates
 * the fader and passes its drag events to morph_fader_input. It paints only when visible, and then
 * lets the switch interact in its own rectangle derived from the fader's. morph_fader_row adds
 * space, draws the widget, then calls morph_fader_row_update with the caller's last position and
 * exclusions.
 */
#include "ui/morph_fader/morph_fader_row.hpp"

#include "plugin/top_level_parameters.hpp"
#include "ui/morph_fader/morph_fader.hpp"
#include "ui/widgets/toggles.hpp"

namespace morvane::ui {
namespace {

// Later calls draw over earlier ones: the track and its outline go first, the shadow sits under
// the handle body, and the handle outline and line segment go on top.
void paint_fader(const Painter& painter, const FaderLook& look) {
  painter.rect_filled(look.track, 4.0f, look.track_fill);
  painter.rect_stroke(look.track, 4.0f, {1.0f, look.track_outline});
  painter.rect_filled(look.shadow, 3.0f, look.shadow_fill);
  painter.rect_filled(look.handle, 3.0f, look.body_fill);
  painter.rect_stroke(look.handle, 3.0f, {1.5f, look.handle_outline});
  painter.line_segment(look.line_from, look.line_to, {2.0f, look.line_colour});
}

// Takes no layout space: it interacts on and paints into its own rectangle.
void morph_switch(Ui& ui, const GrainParams& params, GestureTracker& setter, const Rect& fader) {
  // The switch's rectangle comes from the fader's rectangle and the style's interact height, so it
  // needs no layout allocation of its own.
  const Rect rect = morph_switch_rect(fader, ui.style().interact_height);
  const Response r = ui.interact(rect, ui.make_id("morph_switch"), Sense::Click);
  // The click is handled before `mrpen` is read for drawing below.
  if (r.clicked) morph_switch_clicked(params, setter);
  const bool on = params.mrpen.value();
  // animate_bool is keyed on this response's id and eases `p` toward `on` over the style's
  // animation time, so the knob slides rather than jumps.
  const float p = ui.frame().animate_bool(r.id, on, ui.style().animation_time);
  Rect expanded = rect;
  // Only the painted rectangle grows by the hover or press expansion; the click area stays `rect`.
  expanded.expand(widget_expansion(ui.style(), r));
  const SwitchLook look = morph_switch_look(expanded, p, on);
  const Painter painter = ui.painter();
  painter.rect_filled(expanded, look.track_radius, look.track_fill);
  painter.circle_filled(look.knob_centre, look.knob_radius, look.knob_fill);
}

}  // namespace

Response morph_fader_widget(Ui& ui, const GrainParams& params, GestureTracker& setter) {
  Response r = ui.allocate_exact_size(Point(morph_fader_width, morph_fader_height), Sense::ClickAndDrag);
  const Rect rect = r.rect;
  // The drag's gesture belongs to the fader: the tracker ends it should the
  // drag end unseen.
  MorphFader fader{setter.is_open(param_id(&GrainParams::pmorph)), r.id};
  // pointer_x stays empty unless the toolkit reports a pointer interacting with the fader.
  FaderEvents events{r.drag_started, r.dragged, r.drag_stopped, std::nullopt};
  if (r.interact_pointer) events.pointer_x = r.interact_pointer->x;
  // Input is handled before the visibility check, so a drag and its gesture carry on even while
  // the fader is scrolled out of view.
  if (morph_fader_input(params, setter, fader, true, rect, events)) r.mark_changed();
  // When not visible nothing is painted, but a change made this frame is still marked on the
  // returned response.
  if (!r.visible) return r;
  // The handle is placed from Morph Slider's normalized value, read after this frame's input.
  const float t = params.pmorph.normalized_value();
  paint_fader(ui.painter(), morph_fader_look(rect, t, params.mrpen.value(), r.hovered, r.dragged));
  morph_switch(ui, params, setter, rect);
  return r;
}

void morph_fader_row(Ui& ui, const GrainParams& params, GestureTracker& setter, float& last_morph_position,
                     const MorphExclusions& exclusions) {
  ui.add_space(30.0f);
  morph_fader_widget(ui, params, setter);
  // Runs after the widget, so the update sees Morph Slider's value including this frame's drag.
  morph_fader_row_update(params, setter, last_morph_position, exclusions);
}

}  // namespace morvane::ui
