#pragma once
// The toolkit's own facilities that the secondary windows use, in the
// editor's terms: a titled window, a vertical scroll area, a collapsible
// header, a separator, a check box, and a multi-line text field (the
// toolkit's text editing underneath: cursor, selection, clipboard). The
// single-line field is text_field.hpp's.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/palette.hpp"
#include "ui/toolkit/text_field.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

struct ToolWindowLook {
  Point first_pos;  // top-left corner the first time it shows in a drawing context
  Point size;       // default size; fixed when not resizable
  bool resizable = false;
  bool outer_size = false;  // `size` is the whole window's, title bar and frame included; else its content's
};
// A window with a title bar (movable, not collapsible, no close button).
// False when the toolkit skipped the window this frame (nothing was drawn).
bool tool_window(Frame& frame, std::string_view title, const ToolWindowLook& look,
                 const std::function<void(Ui&)>& body);

// A vertical scroll area as wide as the region and at most `max_height`
// high (as high as its content when that is less). The scroll bar shows
// only while the content overflows and keeps its own 14-point strip, so it
// never covers the content.
void scroll_area(Ui& ui, std::string_view id_text, float max_height, const std::function<void(Ui&)>& body);

// A clickable title with an open/closed arrow; the body shows while open.
// The state lives in the toolkit's memory under the region's id + title.
void collapsing_header(Ui& ui, std::string_view title, FontId font, Color32 colour, bool default_open,
                       const std::function<void(Ui&)>& body);

// A label kept on one line within `max_width`, cut with an ellipsis when
// longer; the whole text shows on hover when it was cut.
Response elided_label(Ui& ui, std::string_view text, FontId font, Color32 colour, float max_width,
                      Sense sense = Sense::Hover);
// The text as elided_label shows it.
std::string elide_text(const FontTable& fonts, std::string_view text, FontId font, float max_width);

// A horizontal line across the region with `spacing` points in all.
void separator(Ui& ui, float spacing);

// A check box, then the label (if any); a click flips `value` and marks the
// response changed.
Response check_box(Ui& ui, bool& value, std::string_view label = {}, FontId font = {12.0f, FontFamily::Monospace},
                   Color32 colour = palette::light_text);

// Where the multi-line field put the text this frame, for painting over it.
struct MultilineLayout {
  std::optional<Painter> painter;  // the field's own (scrolled, clipped) drawing
  Point text_origin;               // screen position of the text's first character
  Rect clip;
  bool active = false;
  int cursor_chars = 0;  // cursor position in characters while active
  bool cursor_visible = false;
};
// A multi-line field of `size` that scrolls its own content; the text is
// not drawn by the field (the caller paints it over `layout`), the cursor
// and the selection are. No wrapping.
TextFieldResponse multiline_text_field(Ui& ui, std::string_view id_text, std::string& text, Point size,
                                       FontId font, MultilineLayout& layout);

}  // namespace morvane::ui
