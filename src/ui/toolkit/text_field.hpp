#pragma once
// The toolkit's single-line text field in the editor's terms: a look of our
// own (fill, selection, font, margins, an optional frame stroke) and a
// keyboard focus that callers request and give up by the field's id. While a
// field has the focus the window layer hands it every printable and editing
// key. Every single-line field of the editor is this one.
#include <functional>
#include <optional>
#include <string>

#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

struct TextFieldLook {
  float width = 90.0f;
  FontId font{14.0f, FontFamily::Monospace};
  Point margin{2.0f, 0.0f};
  Color32 fill;
  Color32 selection;
  float rounding = 2.0f;
  std::optional<Color32> border;  // a one-point frame stroke in this colour
  std::optional<Color32> text;    // the region's text colour when not given
};

// What a field does besides editing. `rewrite`, when given, is applied to
// the text after every edit, and the field shows its result while it is
// typed in. A disabled field (or one in a disabled region) is greyed and
// read-only.
using TextRewrite = std::function<std::string(const std::string&)>;
struct TextFieldRules {
  bool enabled = true;
  TextRewrite rewrite;
};

struct TextFieldResponse : Response {
  bool lost_focus = false;  // editing ended this frame
  bool focused = false;     // the field is being edited
};

// The look of the fields in the editor's secondary windows: the toolkit's
// frame padding, a dark fill with an outline, light text.
TextFieldLook framed_text_field_look(float width, FontId font);

// Whether the field `id` holds the keyboard focus now.
bool text_field_focused(WidgetId id);
// The field `id` takes the focus when it is next drawn, all its text selected.
void request_text_field_focus(Ui& ui, WidgetId id);
// A request not yet taken up: the field is to be drawn this frame.
bool text_field_focus_pending(const Ui& ui, WidgetId id);
void release_text_field_focus(WidgetId id);

// The room the field takes.
Point text_field_size(const FontTable& fonts, const TextFieldLook& look);

// The toolkit keeps a field's undo record, cursor and selection from one
// activation to the next. Once the field's text was replaced from outside
// (a window opened anew, a load, Cancel) they would point into text that is
// gone, so every text field drops them before it draws: `item` is the
// toolkit's id of the field, `text` the text it is about to edit.
void forget_stale_text_state(WidgetId item, const std::string& text);

// Draws the field as the next item of `ui`, editing `text`.
TextFieldResponse text_field(Ui& ui, WidgetId id, std::string& text, const TextFieldLook& look,
                             const TextFieldRules& rules = {});

}  // namespace morvane::ui
