#include "ui/toolkit/placement.hpp"

#include <algorithm>

namespace morvane::ui {
namespace {

float place_x(const PopupAnchor& anchor, float width, const ImRect& bounds) {
  float left = anchor.rect.Min.x;
  if (anchor.align == PopupAlign::RightEdges) left = anchor.rect.Max.x - width;
  if (anchor.align == PopupAlign::BesideRight) {
    left = anchor.rect.Max.x + anchor.offset;
    if (left + width > bounds.Max.x) left = anchor.rect.Min.x - anchor.offset - width;
  }
  return std::clamp(left, bounds.Min.x, std::max(bounds.Min.x, bounds.Max.x - width));
}

}  // namespace

PopupPlacement place_popup(const PopupAnchor& anchor, ImVec2 size, const ImRect& bounds) {
  const float below = std::max(0.0f, bounds.Max.y - (anchor.rect.Max.y + anchor.gap));
  const float above = std::max(0.0f, (anchor.rect.Min.y - anchor.gap) - bounds.Min.y);
  // While the size is unknown, the roomier side: nothing is limited needlessly.
  bool downwards = below >= above;
  if (size.y > 0.0f) downwards = size.y <= below || (size.y > above && below >= above);
  const float room = downwards ? below : above;
  const float height = anchor.fixed_height ? size.y : std::min(size.y, room);
  float top = downwards ? anchor.rect.Max.y + anchor.gap : anchor.rect.Min.y - anchor.gap - height;
  top = std::clamp(top, bounds.Min.y, std::max(bounds.Min.y, bounds.Max.y - height));
  const float left = place_x(anchor, size.x, bounds);
  return {ImRect(left, top, left + size.x, top + height), room};
}

}  // namespace morvane::ui
