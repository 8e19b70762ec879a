/*
 * Bakes font families into the current toolkit atlas and finds a baked font for a requested family
 * and size. install_font_families gives each size of each family one font, made from the first
 * face with data with the later faces merged into it, and records it in a FontTable. find then
 * picks the nearest baked size of the family and hands back the requested size so the text is
 * drawn scaled.
 */
#include "ui/toolkit/fonts.hpp"

#include <imgui.h>

#include <cmath>
#include <limits>

namespace morvane::ui {

std::pair<ImFont*, float> FontTable::find(FontId id) const {
  ImFont* best = nullptr;
  float best_distance = std::numeric_limits<float>::infinity();
  for (const auto& [key, font] : fonts_) {
    if (key.first != id.family) continue;
    const float distance = std::fabs(key.second - id.size);
    // Strictly less, so of two sizes equally far the first in map order, the smaller, wins: 13
    // between 12 and 14 gets 12.
    if (distance < best_distance) best = font, best_distance = distance;
  }
  if (!best) {  // no such family: any font at least
    for (const auto& [key, font] : fonts_) return {font, id.size};
    return {ImGui::GetFont(), id.size};
  }
  return {best, id.size};
}

static_assert(sizeof(ImWchar) == sizeof(std::uint16_t));

FontTable install_font_families(const std::vector<FontFamilyDef>& families) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  FontTable table;
  for (const FontFamilyDef& family : families) {
    for (float size : family.sizes) {
      ImFont* font = nullptr;
      bool merge = false;
      for (const FontFace& face : family.faces) {
        if (face.data.empty()) continue;
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes are embedded in the library
        config.MergeMode = merge;
        config.OversampleH = 2;
        config.OversampleV = 1;
        // The toolkit takes a mutable pointer but only reads the bytes.
        ImFont* added = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(face.data.data()),
                                                   static_cast<int>(face.data.size()), size, &config, face.ranges);
        if (!merge) font = added;
        // If the first face's add returned no font, the next face starts the font instead of
        // merging into nothing.
        merge = font != nullptr;
      }
      if (font) table.add(family.family, size, font);
    }
  }
  return table;
}

}  // namespace morvane::ui
