#pragma once
// One drawing context: a toolkit context together with the GPU textures made
// in it. A new one is built every time the window opens; textures of an old
// one are never touched again. Headless tests supply one with a font atlas
// and counted textures instead of a GPU.
#include <cstdint>
#include <string_view>

struct ImGuiContext;

namespace morvane::ui {

// An uploaded texture as its drawing context names it (opaque here).
using TextureHandle = void*;

enum class TextureFilter : std::uint8_t { Linear, Nearest };

class DrawingContext {
 public:
  virtual ~DrawingContext() = default;

  virtual ImGuiContext* imgui() = 0;
  // Differs between every two drawing contexts of a process.
  virtual std::uint64_t generation() const = 0;

  // Uploads straight RGBA8 pixels (`width` x `height`, rows top to bottom),
  // clamp-to-edge, no mipmaps. Null when the upload failed.
  virtual TextureHandle upload_texture(std::string_view name, const std::uint8_t* rgba, int width,
                                     int height, TextureFilter filter) = 0;
  // Whether `texture` was made by this context and not released.
  virtual bool knows_texture(TextureHandle texture) const = 0;
  virtual void release_texture(TextureHandle texture) = 0;
};

}  // namespace morvane::ui
