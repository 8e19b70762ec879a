/*
 * place_popup picks the vertical side and height, place_x the left edge for the alignment, and
 * each clamps its result into bounds.
 */
#include "ui/toolkit/placement.hpp"

#include <algorithm>

namespace morvane::ui {
namespace {

float place_x(const PopupAnchor& anchor, float width, const Rect& bounds) {
  float left = anchor.rect.min.x;
  if (anchor.align == PopupAlign::RightEdges) left = anchor.rect.max.x - width;
  if (anchor.align == PopupAlign::BesideRight) {
    left = anchor.rect.max.x + anchor.offset;
    if (left + width > bounds.max.x) left = anchor.rect.min.x - anchor.offset - width;
  }
  // The upper limit never falls below bounds.min.x, so a popup wider than bounds starts at the
  // bounds' left edge.
  return std::clamp(left, bounds.min.x, std::max(bounds.min.x, bounds.max.x - width));
}

}  // namespace

PopupPlacement place_popup(const PopupAnchor& anchor, Point size, const Rect& bounds) {
  const float below = std::max(0.0f, bounds.max.y - (anchor.rect.max.y + anchor.gap));
  const float above = std::max(0.0f, (anchor.rect.min.y - anchor.gap) - bounds.min.y);
  // While the size is unknown, the roomier side: nothing is limited needlessly.
  bool downwards = below >= above;
  // Below when the popup fits there, or when it fits on neither side and below is roomier.
  // Example: bounds y 0..600, anchor y 100..120, gap 4, so below is 476 and above is 96. A
  // 300-tall popup goes below at 124. A 500-tall one also goes below, limited to 476, unless
  // fixed_height keeps it at 500 and the clamp lifts its top to 100.
  if (size.y > 0.0f) downwards = size.y <= below || (size.y > above && below >= above);
  const float room = downwards ? below : above;
  const float height = anchor.fixed_height ? size.y : std::min(size.y, room);
  float top = downwards ? anchor.rect.max.y + anchor.gap : anchor.rect.min.y - anchor.gap - height;
  top = std::clamp(top, bounds.min.y, std::max(bounds.min.y, bounds.max.y - height));
  const float left = place_x(anchor, size.x, bounds);
  return {Rect(left, top, left + size.x, top + height), room};
}

}  // namespace morvane::ui
