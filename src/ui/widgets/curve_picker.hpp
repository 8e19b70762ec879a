#pragma once
// The curve picker as drawn: the picture button left of the Attack or
// Release slider and its popup grid of the ten shapes.
#include "ui/toolkit/drawing_context.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"
#include "ui/widgets/curves.hpp"

namespace morvane::ui {

// What a picker needs of the drawing context and its pictures.
struct CurvePictures {
  DrawingContext& context;
  const CurveImages& images;
  CurveTextures& textures;
};

// `curve_selector_slot`: the button in a 22.5-point square 5 points left of
// `slider` (no layout space taken), the popup under it.
Response curve_selector_slot(Ui& ui, const SliderParam& curve, GestureTracker& setter, CurvePictures pictures,
                             const Rect& slider, bool is_release, bool hints_mode);

}  // namespace morvane::ui
