#pragma once
// Font families baked into the toolkit's atlas at fixed sizes. The atlas
// cannot grow during a frame, so every size the editor draws text at is
// baked when a drawing context is built; a size that was not baked is drawn
// scaled from the nearest one.
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "ui/toolkit/style.hpp"

struct ImFont;

namespace morvane::ui {

struct FontFace {
  std::span<const std::uint8_t> data;  // TrueType; must outlive the atlas (never owned by it)
  const std::uint16_t* ranges;           // zero-terminated pairs; must outlive the atlas
};

// Faces in priority order: a character comes from the first face holding it.
struct FontFamilyDef {
  FontFamily family;
  std::vector<FontFace> faces;
  std::vector<float> sizes;
};

class FontTable {
 public:
  // The font to draw `id` with and the size to draw it at.
  std::pair<ImFont*, float> find(FontId id) const;
  bool empty() const { return fonts_.empty(); }
  void add(FontFamily family, float size, ImFont* font) { fonts_[{family, size}] = font; }

 private:
  std::map<std::pair<FontFamily, float>, ImFont*> fonts_;
};

// Clears the current drawing context's atlas and adds every family at every
// size. Call only while no frame runs (the atlas is locked during a frame).
FontTable install_font_families(const std::vector<FontFamilyDef>& families);

}  // namespace morvane::ui
