/*
 * Draws a drawing context's frames with the toolkit's OpenGL 3 or OpenGL 2 renderer, chosen once
 * by the flavor given to new_gl_backend, and makes the textures the context uploads. init,
 * new_frame, render and shutdown each forward to the one renderer of that flavor; shutdown acts
 * only after a successful init, and only once. Textures are plain GL texture names handed back as
 * integers, 0 meaning failure. The stored GL context is never made current here; it is only
 * compared with the current one.
 */
#if defined(_WIN32)
// Windows' gl.h needs its declarations first and stops at OpenGL 1.1; the
// back-ends' headers sit beside imgui.h in our Windows build.
#include <windows.h>
#include <GL/gl.h>
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_TEXTURE_MAX_LEVEL
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif
#include "imgui.h"
#include "imgui_impl_opengl2.h"
#include "imgui_impl_opengl3.h"
#else
#include <GL/gl.h>

#include "imgui.h"
#include "backends/imgui_impl_opengl2.h"
#include "backends/imgui_impl_opengl3.h"
#endif
#include "ui/runtime/gpu_backend.hpp"

namespace morvane::ui {
namespace {

class GlBackend final : public GpuBackend {
 public:
  GlBackend(platform::GlFlavor flavor, const void* gl_context) : flavor_(flavor), gl_context_(gl_context) {}

  bool init() override {
    // The string is the GLSL version line the OpenGL 3 renderer puts at the top of its shaders;
    // the 2.1 fallback takes none.
    initialized_ = flavor_ == platform::GlFlavor::Core33 ? ImGui_ImplOpenGL3_Init("#version 330 core")
                                                         : ImGui_ImplOpenGL2_Init();
    return initialized_;
  }

  void shutdown() override {
    // Clearing the flag first makes a second shutdown, or one after a failed init, a no-op.
    if (!initialized_) return;
    initialized_ = false;
    if (flavor_ == platform::GlFlavor::Core33) {
      ImGui_ImplOpenGL3_Shutdown();
    } else {
      ImGui_ImplOpenGL2_Shutdown();
    }
  }

  void new_frame() override {
    if (flavor_ == platform::GlFlavor::Core33) {
      ImGui_ImplOpenGL3_NewFrame();
    } else {
      ImGui_ImplOpenGL2_NewFrame();
    }
  }

  void render(ImDrawData* data) override {
    const ImGuiIO& io = ImGui::GetIO();
    // The viewport is in framebuffer pixels: for example an 840 x 700 point display at scale 2
    // gives 1680 x 1400.
    glViewport(0, 0, static_cast<GLsizei>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
               static_cast<GLsizei>(io.DisplaySize.y * io.DisplayFramebufferScale.y));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (flavor_ == platform::GlFlavor::Core33) {
      ImGui_ImplOpenGL3_RenderDrawData(data);
    } else {
      ImGui_ImplOpenGL2_RenderDrawData(data);
    }
  }

  std::uintptr_t create_texture(const std::uint8_t* rgba, int width, int height,
                                TextureFilter filter) override {
    // Nothing is created for null pixels or an empty size, so 0 can always mean no texture.
    if (!rgba || width <= 0 || height <= 0) return 0;
    // The caller's binding is read here and restored below, so an upload mid-frame leaves the
    // renderer's texture state as it was.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return 0;
    const GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With a single level the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Rows are taken tightly packed, four bytes per pixel with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Earlier errors are drained so the check after glTexImage2D sees only the upload's own error.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!ok) {
      glDeleteTextures(1, &id);
      return 0;
    }
    return id;
  }

  void delete_texture(std::uintptr_t texture) override {
    const auto id = static_cast<GLuint>(texture);
    glDeleteTextures(1, &id);
  }

  bool context_current() const override {
    // A null context never counts as current, so a backend made without one never frees GPU
    // objects.
    return gl_context_ && platform::current_gl_context() == gl_context_;
  }

 private:
  platform::GlFlavor flavor_;
  const void* gl_context_;
  bool initialized_ = false;
};

}  // namespace

std::unique_ptr<GpuBackend> new_gl_backend(platform::GlFlavor flavor, const void* gl_context) {
  return std::make_unique<GlBackend>(flavor, gl_context);
}

}  // namespace morvane::ui
