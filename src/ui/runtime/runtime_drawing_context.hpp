#pragma once
// The runtime's drawing context: a toolkit context of its own (no settings
// file), the GPU backend it renders with and the textures made in it.
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "ui/runtime/gpu_backend.hpp"
#include "ui/toolkit/drawing_context.hpp"

namespace morvane::ui {

class RuntimeDrawingContext final : public DrawingContext {
 public:
  explicit RuntimeDrawingContext(std::unique_ptr<GpuBackend> gpu);
  // Destroys the toolkit context. GPU objects not freed by release_gpu
  // before are left to their GL context.
  ~RuntimeDrawingContext() override;

  ImGuiContext* imgui() override { return context_; }
  std::uint64_t generation() const override { return generation_; }
  TextureHandle upload_texture(std::string_view name, const std::uint8_t* rgba, int width, int height,
                             TextureFilter filter) override;
  bool knows_texture(TextureHandle texture) const override;
  void release_texture(TextureHandle texture) override;

  GpuBackend& gpu() { return *gpu_; }
  std::size_t texture_count() const { return textures_.size(); }
  // Starts the renderer (the toolkit context current).
  bool start_gpu();
  // Frees the textures and the renderer's objects when their GL context is
  // current, else only forgets them. The toolkit context current.
  void release_gpu();

 private:
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<GpuBackend> gpu_;
  std::uint64_t generation_;
  std::unordered_set<std::uintptr_t> textures_;
  bool gpu_started_ = false;
};

}  // namespace morvane::ui
