/*
 * Owns one toolkit context and its GPU backend, and records every texture it uploads so that
 * release_gpu or release_texture can delete them while their GL context is current.
 */
#include "ui/runtime/runtime_drawing_context.hpp"

#include <atomic>

#include "imgui.h"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

std::atomic<std::uint64_t> next_generation{1};

std::uintptr_t as_id(TextureHandle texture) { return reinterpret_cast<std::uintptr_t>(texture); }

}  // namespace

RuntimeDrawingContext::RuntimeDrawingContext(std::unique_ptr<GpuBackend> gpu)
    : gpu_(std::move(gpu)), generation_(next_generation.fetch_add(1)) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  // Restoring the previous context keeps creating a context from changing which one is current.
  ImGui::SetCurrentContext(previous);
}

RuntimeDrawingContext::~RuntimeDrawingContext() {
  try {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    // If the destroyed context was current, there is nothing to restore; setting it back would
    // point at freed memory.
    if (previous != context_) ImGui::SetCurrentContext(previous);
  } catch (const std::exception& e) {
    MV_LOG_ERROR("morvane::ui::runtime", "Dropping a drawing context failed: {}", e.what());
  }
}

bool RuntimeDrawingContext::start_gpu() {
  gpu_started_ = gpu_->init();
  return gpu_started_;
}

void RuntimeDrawingContext::release_gpu() {
  const bool current = gpu_->context_current();
  if (current) {
    for (std::uintptr_t t : textures_) gpu_->delete_texture(t);
  }
  // Ids are forgotten even when they could not be deleted, so none is deleted later in another GL
  // context.
  textures_.clear();
  if (gpu_started_) {
    gpu_started_ = false;
    // Without its GL context the renderer's objects died with it; the
    // toolkit still wants its backend detached.
    if (current) {
      gpu_->shutdown();
    } else {
      ImGuiIO& io = ImGui::GetIO();
      io.BackendRendererUserData = nullptr;
      io.BackendRendererName = nullptr;
    }
  }
}

TextureHandle RuntimeDrawingContext::upload_texture(std::string_view, const std::uint8_t* rgba, int width,
                                                  int height, TextureFilter filter) {
  // Returns null without a current GL context or after a failed upload; otherwise the GL name
  // itself serves as the handle.
  if (!gpu_->context_current()) return nullptr;
  const std::uintptr_t id = gpu_->create_texture(rgba, width, height, filter);
  if (id == 0) return nullptr;
  textures_.insert(id);
  return reinterpret_cast<TextureHandle>(id);
}

bool RuntimeDrawingContext::knows_texture(TextureHandle texture) const {
  return texture && textures_.count(as_id(texture)) > 0;
}

void RuntimeDrawingContext::release_texture(TextureHandle texture) {
  const auto it = textures_.find(as_id(texture));
  if (it == textures_.end()) return;
  // An unknown handle is ignored; a known one is forgotten even when its GL context is not
  // current.
  if (gpu_->context_current()) gpu_->delete_texture(*it);
  textures_.erase(it);
}

}  // namespace morvane::ui
