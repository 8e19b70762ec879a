#pragma once
// The renderer and texture store of one drawing context. Every call runs
// with the drawing context's toolkit context and its GL context current.
// Headless tests use a backend that only counts.
#include <cstdint>
#include <memory>

#include "platform/plugin_window.hpp"
#include "ui/toolkit/drawing_context.hpp"

struct ImDrawData;

namespace morvane::ui {

class GpuBackend {
 public:
  virtual ~GpuBackend() = default;
  virtual bool init() = 0;
  // Frees the renderer's GPU objects; only while its GL context lives.
  virtual void shutdown() = 0;
  virtual void new_frame() = 0;
  virtual void render(ImDrawData* data) = 0;
  // 0 when the upload failed.
  virtual std::uintptr_t create_texture(const std::uint8_t* rgba, int width, int height,
                                        TextureFilter filter) = 0;
  virtual void delete_texture(std::uintptr_t texture) = 0;
  // Whether the GL context this backend was made in is current now: GPU
  // objects are freed only then, never in a later context.
  virtual bool context_current() const = 0;
};

// The toolkit's OpenGL 3 renderer for a 3.3 core context, its OpenGL 2
// renderer for the 2.1 fallback. `gl_context` is the window's context.
std::unique_ptr<GpuBackend> new_gl_backend(platform::GlFlavor flavor, const void* gl_context);

}  // namespace morvane::ui
